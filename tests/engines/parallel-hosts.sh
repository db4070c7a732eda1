#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GNU parallel spreading a run over two hosts by ssh, as docs/spreading-runs.md shows it. The
# hosts are two network namespaces joined by a veth pair, with addresses that exist only inside
# them, each running an sshd with a host key made for this test; the client logs in with a key
# made for this test as well. Both hosts see the test's folder, as nodes see shared storage.
#
#   parallel-hosts.sh BILDORAX_BATCH SOURCE_TREE
# Exit status 77 (skipped, with the reason on standard output) where namespaces cannot be made.
set -euo pipefail

batch=$(realpath "$1")
project=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/started.bash"

[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
for tool in ip unshare ssh ssh-keygen parallel python3; do
    command -v "$tool" >/dev/null || skip "$tool is missing: scripts/install-deps"
done
[ -x /usr/sbin/sshd ] || skip "sshd is missing (openssh-server): scripts/install-deps"

make_test_folder bildorax-hosts
failure_logs="sshd-*.log"
hosts=("bildorax-$$-a" "bildorax-$$-b")
addresses=(10.228.28.1 10.228.28.2)
made=()
after_stopping() {
    for host in "${made[@]}"; do ip netns delete "$host" 2>/dev/null || true; done
}

for host in "${hosts[@]}"; do
    ip netns add "$host" 2>"$tmp/netns.err" ||
        skip "cannot make a network namespace: $(cat "$tmp/netns.err")"
    made+=("$host")
done
ip -n "${hosts[0]}" link add eth0 type veth peer name eth0 netns "${hosts[1]}"
for i in 0 1; do
    ip -n "${hosts[i]}" addr add "${addresses[i]}/24" dev eth0
    ip -n "${hosts[i]}" link set eth0 up
    ip -n "${hosts[i]}" link set lo up
done

ssh-keygen -q -t ed25519 -N "" -C bildorax-test-host -f "$tmp/host_key"
ssh-keygen -q -t ed25519 -N "" -C bildorax-test-client -f "$tmp/client_key"
cp "$tmp/client_key.pub" "$tmp/authorized_keys"
for i in 0 1; do
    cat >"$tmp/sshd-$i.conf" <<CONF
ListenAddress ${addresses[i]}:22
HostKey $tmp/host_key
AuthorizedKeysFile $tmp/authorized_keys
PidFile $tmp/sshd-$i.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
AcceptEnv LANG LC_*
CONF
    # sshd insists on its privilege separation folder: a private mount of /run gives it one
    # without touching the machine's.
    ip netns exec "${hosts[i]}" unshare --mount --propagation private /bin/sh -c \
        'mount -t tmpfs bildorax-run /run && mkdir -m 755 /run/sshd && exec /usr/sbin/sshd -D -e -f "$1"' \
        sshd "$tmp/sshd-$i.conf" >"$tmp/sshd-$i.log" 2>&1 &
    pids+=($!)
    echo "${addresses[i]} $(cat "$tmp/host_key.pub")" >>"$tmp/known_hosts"
done
cat >"$tmp/ssh.conf" <<CONF
Host *
    User root
    IdentityFile $tmp/client_key
    IdentitiesOnly yes
    UserKnownHostsFile $tmp/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    BatchMode yes
    ConnectTimeout 10
CONF
in_a() { ip netns exec "${hosts[0]}" "$@"; }
reachable() { in_a ssh -F "$tmp/ssh.conf" "$1" true 2>/dev/null; }
for address in "${addresses[@]}"; do await 20 reachable "$address"; done
echo "two hosts up: ${addresses[*]}"

export LC_ALL=C.UTF-8
unset LANGUAGE
runs="python3 $here/runs.py"
$runs make-set "$project/tests/data/batch/photos" "$tmp/fotos"
options=(--quiet --keep-tree --jobs 1 --naming number --format jpeg --percent 50)
for name in whole parts; do mkdir -p "$tmp/$name" "$tmp/$name.work"; done
(cd "$tmp/whole.work" &&
    "$batch" "${options[@]}" --report report.jsonl "$tmp/fotos" "$tmp/whole" 2>stderr) || [ $? -eq 1 ]

# Four parts, two at once on each host; every part's error log and report in the shared folder.
status=0
in_a parallel --will-cite --ssh "ssh -F $tmp/ssh.conf" \
    --sshlogin "2/${addresses[0]},2/${addresses[1]}" --workdir "$tmp/parts.work" \
    --joblog "$tmp/joblog" --line-buffer \
    "$batch" "${options[@]}" --shard {#}/4 --report "$tmp/parts.work/report.jsonl" \
    "$tmp/fotos" "$tmp/parts" ::: a b c d || status=$?
# One part holds the broken file and fails; the others succeed.
[ "$status" -eq 1 ] || { echo "parallel ended with $status, not 1" >&2; cat "$tmp/joblog"; exit 1; }
used=$(awk 'NR > 1 { print $2 }' "$tmp/joblog" | sort -u | tr '\n' ' ')
[ "$used" = "${addresses[0]} ${addresses[1]} " ] || { echo "the parts ran on: $used" >&2; exit 1; }
$runs compare "$tmp/whole" "$tmp/whole.work" "$tmp/parts" "$tmp/parts.work"
echo "ok: four parts over two hosts write what one run writes"
