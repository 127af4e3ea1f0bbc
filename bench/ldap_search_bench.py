#!/usr/bin/python3
"""LDAP searches answered per CPU-second of the server: the daemon's address
book beside OpenLDAP's slapd (mdb, cn indexed) holding the same entries as
inetOrgPerson. Eight client processes (python3-ldap3), each on its own bound
connection, search "(cn=Jo*)" with size limit 20 as fast as the answers come.
Rounds alternate between the two servers; each server's figure is the median
of its rounds. slapd ends a cut list with result 4, the daemon with 0: the
client takes both.

Usage: bench/ldap_search_bench.py [PBX_BINARY] [--entries N] [--rounds N] [--seconds S]
PBX_BINARY defaults to build/bench/bin/pbx, else build/test/bin/pbx.
Needs slapd (bench/packages.txt) and python3-ldap3. Talks only to 127.0.0.1
and stops by itself. Prints a Markdown table for bench/RESULTS.md."""
import argparse
import multiprocessing
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from daemon_tools import cpu_seconds, free_port, pbx_binary, start_pbx, stop_processes, write_row  # noqa: E402

CLIENTS = 8

FIRST_NAMES = ["John", "Joanna", "Anna", "Mark", "Jody", "Peter", "Lisa", "Jonas", "Karl", "Maria"]


def names(count):
    return [(FIRST_NAMES[i % len(FIRST_NAMES)], "Name%05d" % i, "49%08d" % i) for i in range(count)]


def write_rows(work, table, rows):
    for i, cells in rows:
        write_row(work, table, i, cells)


def start_pbx_with_book(binary, work, entries):
    os.makedirs(work)
    write_rows(work, "domains", [(1, [("name", "dom.test")])])
    write_rows(work, "domain_alias", [(1, [("domain", "1"), ("name", "dom.test")])])
    write_rows(work, "users", [(1, [("alias", "1"), ("domain", "1"), ("type", "extensions"), ("id", "1")])])
    write_rows(work, "user_alias", [(1, [("user", "1"), ("domain", "1"), ("name", "201")])])
    write_rows(work, "extensions", [(1, [("web_pass", "bench"), ("first_name", "Bench"), ("display_name", "User")])])
    write_rows(work, "adrbook", [(i + 1, [("domain", "1"), ("first", f), ("name", n), ("display_number", t)])
                                 for i, (f, n, t) in enumerate(names(entries - 1))])
    p, ports = start_pbx(binary, work)
    return p, ports["ldap"], "dom.test\\201", "bench"


def start_slapd(work, entries):
    os.makedirs(os.path.join(work, "db"))
    port = free_port(socket.SOCK_STREAM)
    conf = os.path.join(work, "slapd.conf")
    with open(conf, "w") as f:
        f.write("include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                "include /etc/ldap/schema/inetorgperson.schema\nmodulepath /usr/lib/ldap\nmoduleload back_mdb\n"
                "pidfile %s/slapd.pid\ndatabase mdb\nmaxsize 1073741824\nsuffix \"dc=bench\"\n"
                "rootdn \"cn=admin,dc=bench\"\nrootpw bench\ndirectory %s/db\nindex cn eq,sub\n"
                "sizelimit unlimited\n" % (work, work))
    ldif = ["dn: dc=bench\nobjectClass: dcObject\nobjectClass: organization\no: bench\ndc: bench\n"]
    for f_name, n, t in names(entries):
        ldif.append("dn: cn=%s %s,dc=bench\nobjectClass: inetOrgPerson\ncn: %s %s\nsn: %s\ngivenName: %s\n"
                    "telephoneNumber: %s\n" % (f_name, n, f_name, n, n, f_name, t))
    path = os.path.join(work, "entries.ldif")
    with open(path, "w") as f:
        f.write("\n".join(ldif))
    subprocess.run(["/usr/sbin/slapadd", "-q", "-f", conf, "-l", path], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    p = subprocess.Popen(["/usr/sbin/slapd", "-d", "0", "-f", conf, "-h", "ldap://127.0.0.1:%d/" % port],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p, port, "cn=admin,dc=bench", "bench"


def client(port, user, password, base, seconds, counts, index):
    import ldap3
    server = ldap3.Server("127.0.0.1", port=port, get_info=ldap3.NONE)
    conn = ldap3.Connection(server, user=user, password=password, raise_exceptions=False)
    conn.open()
    conn.bind()
    n = 0
    end = time.time() + seconds
    while time.time() < end:
        conn.search(base, "(cn=Jo*)", attributes=["cn", "telephoneNumber", "mobileTelephoneNumber"],
                    size_limit=20)
        n += 1
    counts[index] = n
    conn.unbind()


def one_round(pid, port, user, password, base, seconds):
    """Searches per CPU-second of the server, searches, CPU seconds."""
    counts = multiprocessing.Array("i", CLIENTS)
    workers = [multiprocessing.Process(target=client, args=(port, user, password, base, seconds, counts, i))
               for i in range(CLIENTS)]
    cpu_before = cpu_seconds(pid)
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    cpu = cpu_seconds(pid) - cpu_before
    searches = sum(counts)
    return (searches / cpu if cpu > 0 else 0.0), searches, cpu


def wait_answering(port, user, password, base, seconds):
    import ldap3
    end = time.time() + seconds
    while time.time() < end:
        try:
            conn = ldap3.Connection(ldap3.Server("127.0.0.1", port=port, get_info=ldap3.NONE), user=user,
                                    password=password, raise_exceptions=False)
            conn.open()
            # Answering with a full list: the daemon reads the address book
            # after its start.
            if conn.bind():
                conn.search(base, "(cn=Jo*)", size_limit=20)
                full = len(conn.response or []) >= 20
                conn.unbind()
                if full:
                    return True
        except Exception:
            pass
        time.sleep(0.2)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pbx", nargs="?")
    parser.add_argument("--entries", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=4.0)
    args = parser.parse_args()
    binary = pbx_binary(args.pbx)
    if not binary or not os.path.exists("/usr/sbin/slapd"):
        print("needs the pbx binary and /usr/sbin/slapd", file=sys.stderr)
        return 2
    scratch = tempfile.mkdtemp(prefix="ldap_search_bench-")
    processes = []
    try:
        pbx, pbx_port, pbx_user, pbx_password = start_pbx_with_book(binary, os.path.join(scratch, "pbx"), args.entries)
        processes.append(pbx)
        slapd, slapd_port, slapd_user, slapd_password = start_slapd(os.path.join(scratch, "slapd"), args.entries)
        processes.append(slapd)
        servers = {"pbx": (pbx.pid, pbx_port, pbx_user, pbx_password, ""),
                   "slapd": (slapd.pid, slapd_port, slapd_user, slapd_password, "dc=bench")}
        for name, (_, port, user, password, base) in servers.items():
            if not wait_answering(port, user, password, base, 60):
                print("%s did not answer" % name, file=sys.stderr)
                return 1
        rounds = {"pbx": [], "slapd": []}
        for _ in range(args.rounds):
            for name in ("pbx", "slapd"):
                pid, port, user, password, base = servers[name]
                rounds[name].append(one_round(pid, port, user, password, base, args.seconds))
        medians = {}
        print("| Server (%d entries) | Searches per CPU-second (median) | CPU per search | Rounds | "
              "Searches per second |" % args.entries)
        print("| --- | --- | --- | --- | --- |")
        for name in ("pbx", "slapd"):
            per_cpu = [r[0] for r in rounds[name]]
            medians[name] = statistics.median(per_cpu)
            searches = sum(r[1] for r in rounds[name])
            print("| %s | %.0f | %.2f ms | %s | %.0f |"
                  % (name, medians[name], 1e3 / medians[name] if medians[name] else 0,
                     " ".join("%.0f" % v for v in per_cpu), searches / (args.seconds * args.rounds)))
        ratio = medians["pbx"] / medians["slapd"] if medians["slapd"] else 0
        print("\nratio (pbx / slapd searches per CPU-second): %.2f" % ratio)
        return 0
    finally:
        stop_processes(processes)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
