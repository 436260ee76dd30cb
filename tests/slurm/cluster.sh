# A one-node Slurm on this machine for the workflow's tests, all of its
# files in one folder: a munge key and munged, a slurm.conf for this host
# (no cgroups: proctrack/linuxproc and task/none; no accounting), slurmctld
# and slurmd, all run as root. Sourced; cluster_start DIR starts it and sets
# SLURM_CONF, cluster_stop ends every job and daemon it started.
cluster_missing() {
  missing=
  for program in munged mungekey slurmctld slurmd sbatch squeue scancel scontrol; do
    command -v "$program" >/dev/null 2>&1 || missing="$missing $program"
  done
  echo "$missing"
}

cluster_start() {
  cluster_dir=$1
  mkdir -p "$cluster_dir/state" "$cluster_dir/spool"
  # munged serves only through a folder everyone may enter.
  chmod 755 "$cluster_dir"
  mungekey --create --keyfile="$cluster_dir/munge.key"
  munged --force --key-file="$cluster_dir/munge.key" --socket="$cluster_dir/munge.socket" \
    --pid-file="$cluster_dir/munged.pid" --log-file="$cluster_dir/munged.log" --seed-file="$cluster_dir/munged.seed"
  host=$(hostname -s)
  # Ports of our own, so that a Slurm of the machine's is not met.
  cat >"$cluster_dir/slurm.conf" <<CONF
ClusterName=hybridex-test
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$cluster_dir/munge.socket
CredType=cred/munge
SlurmctldPort=${SLURM_TEST_PORT:-16817}
SlurmdPort=$((${SLURM_TEST_PORT:-16817} + 1))
StateSaveLocation=$cluster_dir/state
SlurmdSpoolDir=$cluster_dir/spool
SlurmctldPidFile=$cluster_dir/slurmctld.pid
SlurmdPidFile=$cluster_dir/slurmd.pid
SlurmctldLogFile=$cluster_dir/slurmctld.log
SlurmdLogFile=$cluster_dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
MinJobAge=3600
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  SLURM_CONF=$cluster_dir/slurm.conf
  export SLURM_CONF
  slurmctld -f "$SLURM_CONF"
  slurmd -f "$SLURM_CONF"
  # Up when the node takes jobs.
  tries=0
  until sinfo --noheader --format=%T 2>/dev/null | grep -q idle; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "slurm did not start; its logs:" >&2
      tail -20 "$cluster_dir"/*.log >&2
      return 1
    fi
    sleep 0.2
  done
}

cluster_stop() {
  [ -n "${cluster_dir:-}" ] || return 0
  scancel --quiet --full --signal=KILL --user=root 2>/dev/null || true
  for daemon in slurmd slurmctld munged; do
    pid=$(cat "$cluster_dir/$daemon.pid" 2>/dev/null) || continue
    kill "$pid" 2>/dev/null || true
    # Gone within a few seconds, or killed.
    tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    kill -9 "$pid" 2>/dev/null || true
  done
}

# Waits until job $1 (every task of an array) has left the queue, at most $2
# seconds; fails when it has not.
cluster_wait() {
  waited=0
  while [ -n "$(squeue --noheader --jobs="$1" --format=%i 2>/dev/null)" ]; do
    if [ "$waited" -ge "$(($2 * 5))" ]; then
      echo "job $1 still queued after $2 s:" >&2
      squeue --jobs="$1" >&2
      return 1
    fi
    sleep 0.2
    waited=$((waited + 1))
  done
}
