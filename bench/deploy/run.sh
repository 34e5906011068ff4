#!/usr/bin/env bash
# Deploying Debian's python3.11-doc, published by pexora --publish, to OpenSSH's
# sshd on 127.0.0.1 (started and ended here, on a free port, with keys made
# here), Pexora beside lftp's "mirror -R" over SFTP:
#   bench/deploy/run.sh [RUNS]        (default 3; the best run of each is kept)
# Measured: a first deploy into an empty folder (Pexora; lftp mirror -R as is
# and with --parallel=4, Pexora's own number of connections), an unchanged
# re-deploy and a deploy after one page changed (both Pexora and lftp).
source "$(dirname "$0")/../../scripts/lib.sh"
runs="${1:-3}"
ensure_packages openssh-server openssh-client lftp python3.11-doc
[ -x "$BUILD_DIR/bin/pexora" ] || cmake --build "$BUILD_DIR" -j2 --target pexora
pexora="$BUILD_DIR/bin/pexora"

work="$(mktemp -d)"
sshd_pid=""
cleanup() {
  [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null && wait "$sshd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The site.
"$pexora" --publish /usr/share/doc/python3.11/html/index.html --place "$work" --name pydoc --all-references \
  2>/dev/null || true
site="$work/pydoc"
files=$(find "$site" -type f | wc -l)
bytes=$(du -sb "$site" | cut -f1)

# The server.
mkdir -p "$work/home/.ssh" && chmod 700 "$work/home/.ssh"
ssh-keygen -q -t ed25519 -N "" -f "$work/host_key"
ssh-keygen -q -t ed25519 -N "" -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat > "$work/sshd_config" <<CFG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
StrictModes no
UsePAM no
PermitRootLogin yes
Subsystem sftp internal-sftp
LogLevel ERROR
MaxStartups 50
CFG
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" & sshd_pid=$!
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1',$port),1).recv(4)" 2>/dev/null && break
  sleep 0.1
done
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" > "$work/home/.ssh/known_hosts"
user=$(id -un)
export HOME="$work/home"
unset SSH_AUTH_SOCK

best() { sort -n | head -1; }
# Wall seconds of one command (bash's own clock: nothing started to read it).
timed() { local t0=$EPOCHREALTIME t1; "$@" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; echo FAIL; return; }
          t1=$EPOCHREALTIME; awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }'; }
pexora_deploy() { "$pexora" --deploy "$site" --to "sftp://$user@127.0.0.1:$port$1" --identity "$work/user_key"; }
lftp_mirror() {
  cat > "$work/lftp.cmd" <<LFTP
set sftp:connect-program "ssh -a -x -o BatchMode=yes -i $work/user_key -o UserKnownHostsFile=$HOME/.ssh/known_hosts"
open -u $user,x -p $port sftp://127.0.0.1
mirror -R $2 $site $1
quit
LFTP
  lftp -f "$work/lftp.cmd" </dev/null
}

declare -A r
for i in $(seq "$runs"); do
  rm -rf "$work/www"-*
  r[pexora_first]+="$(timed pexora_deploy "$work/www-p")"$'\n'
  r[lftp_first]+="$(timed lftp_mirror "$work/www-l" "")"$'\n'
  r[lftp4_first]+="$(timed lftp_mirror "$work/www-l4" "--parallel=4")"$'\n'
  # Every file there with the same content (empty folders are not sent).
  [ "$(cd "$site" && find . -type f | sort | xargs -d '\n' sha256sum)" = \
    "$(cd "$work/www-p" && find . -type f ! -name .pexora-manifest.json | sort | xargs -d '\n' sha256sum)" ] \
    || echo "pexora's copy differs!" >&2
  r[pexora_same]+="$(timed pexora_deploy "$work/www-p")"$'\n'
  r[lftp_same]+="$(timed lftp_mirror "$work/www-l" "")"$'\n'
  echo "<!-- changed $i -->" >> "$site/index.html"
  r[pexora_one]+="$(timed pexora_deploy "$work/www-p")"$'\n'
  grep -c '^sent ' "$work/out.txt" > "$work/sent.txt" || true
  r[lftp_one]+="$(timed lftp_mirror "$work/www-l" "")"$'\n'
done

echo "Site: $files files, $((bytes / 1024 / 1024)) MB (python3.11-doc published); loopback sshd; best of $runs runs, seconds"
printf '%-34s %8s %8s\n' "" "Pexora" "lftp"
printf '%-34s %8s %8s\n' "first deploy" "$(echo -n "${r[pexora_first]}" | best)" "$(echo -n "${r[lftp_first]}" | best)"
printf '%-34s %8s %8s\n' "first deploy, lftp --parallel=4" "" "$(echo -n "${r[lftp4_first]}" | best)"
printf '%-34s %8s %8s\n' "unchanged re-deploy" "$(echo -n "${r[pexora_same]}" | best)" "$(echo -n "${r[lftp_same]}" | best)"
printf '%-34s %8s %8s\n' "one page changed" "$(echo -n "${r[pexora_one]}" | best)" "$(echo -n "${r[lftp_one]}" | best)"
echo "files Pexora sent for the one-page change: $(cat "$work/sent.txt")"
