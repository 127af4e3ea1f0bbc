"""What the daemon benchmark scripts share: free loopback ports, a process's
CPU seconds from /proc, one HTTP exchange on a connection of its own, fixture row files in the table layout the daemon
reads at start (one XML file a row, index.txt past the highest id), and finding, starting and stopping the pbx."""
import os
import re
import signal
import socket
import subprocess

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def free_port(kind=socket.SOCK_DGRAM):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def free_port_both():
    """A loopback port free for TCP and for UDP at once (the SIP port is both):
    a port free for one kind may be another program's for the other."""
    while True:
        port = free_port(socket.SOCK_STREAM)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind(("127.0.0.1", port))
            return port
        except OSError:
            continue
        finally:
            s.close()


def cpu_seconds(pid):
    """User plus system CPU seconds of the process."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def write_row(directory, table, row_id, cells):
    table_dir = os.path.join(directory, table)
    os.makedirs(table_dir, exist_ok=True)
    body = '<?xml version="1.0" encoding="utf-8"?>\r\n<row>' + \
        "".join(f"<{k}>{v}</{k}>" for k, v in cells) + "</row>"
    with open(os.path.join(table_dir, f"{row_id}.xml"), "w") as f:
        f.write(body)
    index = os.path.join(table_dir, "index.txt")
    old = int(open(index).read()) if os.path.exists(index) else 0
    if old <= row_id:
        with open(index, "w") as f:
            f.write(str(row_id + 1))


def http(port, request, timeout=30):
    """The whole answer to one request on a connection of its own: up to the
    end of its Content-Length, or until the daemon closes."""
    s = socket.create_connection(("127.0.0.1", port), timeout)
    s.sendall(request.encode())
    out = b""
    while True:
        chunk = s.recv(262144)
        if not chunk:
            break
        out += chunk
        head, _, body = out.partition(b"\r\n\r\n")
        m = re.search(rb"Content-Length: (\d+)", head)
        if m and len(body) >= int(m.group(1)):
            break
    s.close()
    return out.decode(errors="replace")


def pbx_binary(given):
    """The pbx binary given, else build/bench/bin/pbx, else build/test/bin/pbx;
    None when none exists."""
    for candidate in ([given] if given else []) + ["build/bench/bin/pbx", "build/test/bin/pbx"]:
        if os.path.exists(candidate):
            return candidate
    return None


def start_pbx(binary, work, settings="<log_level>1</log_level>", arguments=()):
    """Starts pbx in the foreground on fresh loopback ports with the settings
    given (more pbx.xml elements) and more command-line arguments; the process
    and its ports by setting name (sip, tls, ldap, snmp, tftp, http, https).
    work must exist."""
    ports = {name: free_port(socket.SOCK_STREAM) for name in ("tls", "ldap", "http", "https")}
    ports.update({name: free_port() for name in ("snmp", "tftp")})
    ports["sip"] = free_port_both()
    with open(os.path.join(work, "pbx.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\r\n<pbx-config>'
                "<ip_sip_udp_port>%(sip)d</ip_sip_udp_port><ip_sip_tcp_port>%(sip)d</ip_sip_tcp_port>"
                "<ip_sip_tls_port>%(tls)d</ip_sip_tls_port><ip_ldap_port>%(ldap)d</ip_ldap_port>"
                "<ip_snmp_port>%(snmp)d</ip_snmp_port><ip_tftp_port>%(tftp)d</ip_tftp_port>" % ports
                + settings + "</pbx-config>")
    p = subprocess.Popen([binary, "--no-daemon", "--dir", work, "--http-port", str(ports["http"]), "--https-port",
                          str(ports["https"])] + list(arguments), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p, ports


def stop_processes(processes):
    """SIGTERM to each, then waits up to 10 s each and kills what is left."""
    for p in processes:
        p.send_signal(signal.SIGTERM)
    for p in processes:
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
