# Sourced by scripts/cluster and scripts/bench-cluster: a PostgreSQL server
# of our own in a folder, on a loopback port, made with Debian's initdb and
# pg_ctl. PostgreSQL refuses to run as root, so as root it runs as nobody.

pg_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -n "$dir" ] && [ -x "$dir/initdb" ] || {
        echo "postgres: PostgreSQL is not installed (Debian package postgresql)" >&2
        return 1
    }
    echo "$dir"
}

pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

# pg_start FOLDER PORT [server settings...]: makes the database on first use
# (user and database "glyphmoor", trusted on loopback only), then starts it.
pg_start() {
    local folder=$1 port=$2 bin
    shift 2
    bin=$(pg_bin) || return 1
    mkdir -p "$folder"
    if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$folder"; fi
    if [ ! -f "$folder/data/PG_VERSION" ]; then
        pg_as_owner "$bin/initdb" -D "$folder/data" -U glyphmoor -A trust -E UTF8 \
            >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; return 1; }
    fi
    local options="-p $port -k $folder -c listen_addresses=127.0.0.1 -c max_connections=200"
    local setting
    for setting in "$@"; do
        options+=" -c $setting"
    done
    pg_as_owner "$bin/pg_ctl" -D "$folder/data" -w -t 60 -l "$folder/server.log" \
        -o "$options" start >/dev/null || { tail -20 "$folder/server.log" >&2; return 1; }
    pg_as_owner "$bin/psql" -h 127.0.0.1 -p "$port" -U glyphmoor -d postgres -qtAc \
        "SELECT 1 FROM pg_database WHERE datname = 'glyphmoor'" | grep -q 1 ||
        pg_as_owner "$bin/createdb" -h 127.0.0.1 -p "$port" -U glyphmoor glyphmoor
}

pg_stop() {
    local folder=$1 bin
    bin=$(pg_bin) || return 0
    [ -f "$folder/data/postmaster.pid" ] &&
        pg_as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 || true
}
