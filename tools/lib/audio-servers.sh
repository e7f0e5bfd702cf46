# Private audio servers for the tests and the soak, started in the background and stopped by PID.
# Sourced by tools/lib/with-audio-servers and tools/soak.

quenthal_pipewire_jack_dir=/usr/lib/x86_64-linux-gnu/pipewire-0.3/jack

# quenthal_start_jackd NAME LOG JACKD-OPTIONS...: returns once a client can connect, with the server's
# PID in quenthal_server_pid (a child of this shell).
quenthal_start_jackd() {
  local name=$1 log=$2; shift 2
  JACK_NO_AUDIO_RESERVATION=1 jackd -n "$name" "$@" >"$log" 2>&1 &
  quenthal_server_pid=$!
  local pid=$quenthal_server_pid
  if ! JACK_DEFAULT_SERVER=$name jack_wait -w -t 20 >/dev/null 2>&1 || ! kill -0 "$pid" 2>/dev/null; then
    echo "jackd $name did not answer within 20 s:" >&2; cat "$log" >&2
    quenthal_stop_pid "$pid"; return 1
  fi
}

# quenthal_start_pipewire NAME RUNTIME-DIR CONF LOG: a PipeWire whose socket NAME lies in RUNTIME-DIR;
# returns once it answers, with its PID in quenthal_server_pid.
quenthal_start_pipewire() {
  local name=$1 runtime=$2 conf=$3 log=$4
  chmod 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime PIPEWIRE_RUNTIME_DIR=$runtime PIPEWIRE_CORE=$name pipewire -c "$conf" >"$log" 2>&1 &
  quenthal_server_pid=$!
  local pid=$quenthal_server_pid
  for _ in $(seq 100); do
    if XDG_RUNTIME_DIR=$runtime PIPEWIRE_RUNTIME_DIR=$runtime timeout 5 pw-cli -r "$name" info 0 >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "PipeWire $name did not answer within 20 s:" >&2; cat "$log" >&2
  quenthal_stop_pid "$pid"; return 1
}

# quenthal_use_pipewire RUNTIME-DIR: the environment in which JACK clients of this shell reach the
# PipeWire of that folder (socket pipewire-0) through its libjack, as pw-jack sets it up. No
# PIPEWIRE_REMOTE: it would win over the server name that a JACK client asks for.
quenthal_use_pipewire() {
  export XDG_RUNTIME_DIR=$1 PIPEWIRE_RUNTIME_DIR=$1
  unset PIPEWIRE_REMOTE
  export LD_LIBRARY_PATH=$quenthal_pipewire_jack_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  unset JACK_DEFAULT_SERVER
}

# quenthal_stop_pid PID: SIGTERM, SIGKILL after 5 s, reaped.
quenthal_stop_pid() {
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}
