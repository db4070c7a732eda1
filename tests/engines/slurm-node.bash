# A one-node Slurm cluster of its own, sourced after started.bash: munged, slurmctld and slurmd
# with a key, configuration, state, spool, sockets, pid files and free ports below $tmp, this
# host as controller and compute node. Nothing of the machine's own munge or Slurm is read or
# touched; the daemons are in `pids` and end with the test.

# Skips unless the daemons can run here.
need_slurm() {
    [ "$(id -u)" -eq 0 ] || skip "the Slurm daemons need root"
    local tool
    for tool in munged mungekey slurmctld slurmd sbatch scancel squeue sinfo python3; do
        command -v "$tool" >/dev/null || skip "$tool is missing: scripts/install-deps"
    done
}

# Starts the cluster with a node of CPUS cores and waits until the node takes jobs. Exports
# SLURM_CONF, which the client commands read.
start_slurm_node() {
    local cpus=$1 controller_port node_port host
    mkdir -m 755 "$tmp/munge"
    mungekey --create --keyfile="$tmp/munge/munge.key"
    munged --foreground --key-file="$tmp/munge/munge.key" --socket="$tmp/munge/socket" \
        --pid-file="$tmp/munge/munged.pid" --seed-file="$tmp/munge/seed" \
        --log-file="$tmp/munged.log" >>"$tmp/daemons.log" 2>&1 &
    pids+=($!)

    read -r controller_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for one in s: one.bind(("127.0.0.1", 0))
print(*(one.getsockname()[1] for one in s))')
    host=$(hostname -s)
    mkdir -p "$tmp/state" "$tmp/spool"
    : >"$tmp/plugstack.conf"
    export SLURM_CONF=$tmp/slurm.conf
    # Processes tracked by their parents, no cgroups: the machine's own stay untouched.
    cat >"$SLURM_CONF" <<CONF
ClusterName=bildoraxtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge/socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
PlugStackConfig=$tmp/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
KillWait=5
MailProg=/bin/true
NodeName=node0 NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus RealMemory=8192 State=UNKNOWN
PartitionName=test Nodes=node0 Default=YES MaxTime=INFINITE State=UP
CONF
    await 10 test -S "$tmp/munge/socket"
    slurmctld -D -i -f "$SLURM_CONF" >>"$tmp/daemons.log" 2>&1 &
    pids+=($!)
    slurmd -D -N node0 -f "$SLURM_CONF" >>"$tmp/daemons.log" 2>&1 &
    pids+=($!)
    node_idle() { [ "$(sinfo -h -n node0 -o %t 2>/dev/null)" = idle ]; }
    await 30 node_idle
    echo "one-node Slurm cluster up: controller port $controller_port, node port $node_port"
}
