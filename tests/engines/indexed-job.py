#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Kubernetes Indexed Job of docs/jobs/, checked without a cluster: it parses as YAML, is an
Indexed Job, its pods' command runs part JOB_COMPLETION_INDEX+1 of `completions` (run through the
shell of the pod with a stand-in bildorax-batch), and its volume says that it must be shared.

  indexed-job.py MANIFEST
Exit status 77 (skipped, with the reason) without python3-yaml.
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    print("SKIPPED: python3-yaml is missing: scripts/install-deps")
    sys.exit(77)


def holding(node, key):
    """The first mapping at or below `node` that has `key`, or {}: the manifest is checked by the
    fields a Job and its pods must have, wherever the format nests them."""
    if isinstance(node, dict):
        if key in node:
            return node
        node = list(node.values())
    if isinstance(node, list):
        for child in node:
            found = holding(child, key)
            if found:
                return found
    return {}


def faults(path):
    text = open(path, encoding="utf-8").read()
    job = yaml.safe_load(text)
    job_body = holding(job, "completions")
    pod = holding(job, "containers")
    if not job_body or not pod:
        return ["no Job with completions and pods with containers"]
    container = pod["containers"][0]
    found = []
    if (job["apiVersion"], job["kind"]) != ("batch/v1", "Job"):
        found.append(f"not a batch/v1 Job: {job['apiVersion']} {job['kind']}")
    if job_body.get("completionMode") != "Indexed":
        found.append(f"completionMode is {job_body.get('completionMode')!r}, not 'Indexed'")
    if pod.get("restartPolicy") != "Never" and "backoffLimitPerIndex" in job_body:
        found.append("backoffLimitPerIndex needs restartPolicy: Never")

    # Every index runs its own part, and together they are all parts.
    completions = job_body["completions"]
    with tempfile.TemporaryDirectory() as bin_dir:
        stand_in = os.path.join(bin_dir, "bildorax-batch")
        with open(stand_in, "w") as out:
            out.write('#!/bin/sh\nprintf "%s\\n" "$@"\n')
        os.chmod(stand_in, 0o755)
        shards = []
        for index in range(completions):
            run = subprocess.run(
                container["command"] + container["args"], capture_output=True, text=True,
                env={"PATH": bin_dir + ":/usr/bin:/bin", "JOB_COMPLETION_INDEX": str(index)})
            arguments = run.stdout.splitlines()
            if run.returncode != 0 or "--shard" not in arguments:
                found.append(f"index {index}: the command gives no --shard: {run.stderr}")
                continue
            shards.append(arguments[arguments.index("--shard") + 1])
    expected = [f"{k}/{completions}" for k in range(1, completions + 1)]
    if shards != expected:
        found.append(f"the indexes run parts {shards}, not {expected}")

    # The claim every pod mounts must be shared storage, and say so where it is named.
    mounts = {m["name"] for m in container["volumeMounts"]}
    claims = [v for v in pod["volumes"] if v["name"] in mounts and "persistentVolumeClaim" in v]
    if not claims:
        found.append("no persistent volume claim is mounted")
    volumes = text[text.index("\n      volumes:"):]
    if not re.search(r"#.*ReadWriteMany", volumes) or not re.search(r"#.*shared", volumes, re.I):
        found.append("the volumes do not say that the claim must be ReadWriteMany shared storage")
    return found


def main():
    found = faults(sys.argv[1])
    for fault in found:
        print("FAULT:", fault, file=sys.stderr)
    if not found:
        print("ok: an Indexed Job whose pods run parts 1 to completions over a shared claim")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
