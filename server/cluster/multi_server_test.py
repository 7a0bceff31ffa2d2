#!/usr/bin/python3
"""Several molan-servers on one PostgreSQL behind haproxy (cluster.sh), tested
through real TCP connections:
  1. an account registered on one server logs in on another;
  2. "账号已被登录" holds across servers, and the account is free again once
     its connection closes;
  3. clients on different servers recognizing at once: the shared allowance
     and every balance are spent exactly, never beyond;
  4. one server killed mid-load: its clients reconnect (as a restarted client
     does) through the balancer to the others, the others' clients see no
     error, and every balance ends exactly where the recognitions paid for put it.
usage: multi_server_test.py [--server BINARY]   (exit status 0 when all hold)
"""
import argparse
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
from load import frame, pack, receive_pack  # noqa: E402
from mixed_load import payload, text_picture  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = "<||||>".encode("gbk")
KIND = "通用文字识别_标准"
BALANCE, COST, PUBLIC_FREE = 10, 2, 6
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def gbk(text):
    return text.encode("gbk")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=60)

    def send(self, body):
        self.sock.sendall(pack(body))

    def receive(self):
        return receive_pack(self.sock)

    def status(self, body):
        self.send(body)
        reply = self.receive()
        return reply.split(SEP)[3].decode("gbk")

    def close(self):
        self.sock.close()


def machine(i):
    return b"%032X" % (0xB000 + i)


def register(port, name, i):
    return Client(port).status(frame("注册账号", name, b"password1", gbk("问题"), gbk("答案"), machine(i)))


def login(c, name, i):
    return c.status(frame("登录", name, b"password1", machine(i)))


def sql(database, query):
    out = subprocess.run(["psql", database, "-Atc", query], check=True, capture_output=True, text=True)
    return out.stdout.strip()


def wait_for_connections(port, count, seconds):
    """True once `count` connections to the server on `port` are established."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        out = subprocess.run(["ss", "-Htn", "state", "established", f"( sport = :{port} )"],
                             capture_output=True, text=True).stdout
        if len(out.splitlines()) >= count:
            return True
        time.sleep(0.005)
    return False


def recognize_until_short(port, name, i, picture, results, stop_on_error=False):
    """Logs in (retrying while a killed connection's login has not expired),
    then recognizes with two requests in flight until the balance runs out.
    results[name] collects 'ok' replies, 'short' replies and reconnects."""
    r = results.setdefault(name, {"ok": 0, "short": 0, "reconnects": 0, "errors": 0})
    body = frame(KIND, payload(picture))
    deadline = time.time() + 60
    while time.time() < deadline:
        try:
            c = Client(port)
            while (status := login(c, name, i)) == "账号已被登录" and time.time() < deadline:
                c.close()
                time.sleep(0.3)
                c = Client(port)
            if status != "账号密码正确":
                r["errors"] += 1
                return
            in_flight = 0
            while True:
                while in_flight < 2:
                    c.send(body)
                    in_flight += 1
                reply = c.receive()
                in_flight -= 1
                if b'"words_result' in reply:
                    r["ok"] += 1
                elif reply.split(SEP)[3] == gbk("余额不足"):
                    r["short"] += 1
                    while in_flight:
                        reply = c.receive()
                        in_flight -= 1
                        r["ok" if b'"words_result' in reply else "short"] += 1
                    c.close()
                    return
                else:
                    r["errors"] += 1
        except (ConnectionError, OSError):
            r["reconnects"] += 1  # the server went away: start again, as the client does
            if stop_on_error:
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", default=os.path.join(HERE, "..", "..", "build", "native", "server", "molan-server"))
    args = parser.parse_args()
    picture = text_picture()
    front, first = free_port(), free_port()
    while first + 2 == front or any(not port_free(p) for p in (first + 1, first + 2)):
        first = free_port()
    base = tempfile.mkdtemp(prefix="molan-multi-")
    os.chmod(base, 0o755)  # PostgreSQL runs as its own user below it
    cluster = os.path.join(base, "cluster")
    started = time.time()
    subprocess.run([os.path.join(HERE, "cluster.sh"), "start", cluster, "--servers", "3", "--port", str(front),
                    "--first-server-port", str(first), "--server", args.server, "--",
                    "--workers", "1", "--hash-ops", "1", "--hash-mem-kib", "64", "--personal-free", "1",
                    "--public-free", str(PUBLIC_FREE), "--starting-balance", str(BALANCE), "--cost-standard", str(COST),
                    "--address-registrations", "1000", "--session-seconds", "3", "--connection-jobs", "2"],
                   check=True, stdout=subprocess.DEVNULL)
    database = open(os.path.join(cluster, "database")).read().strip()
    servers = [first, first + 1, first + 2]
    try:
        # 1. Registered on server 1, logged in on server 2.
        check(register(servers[0], b"multi000", 0) == "账号注册成功", "registration on server 1")
        a = Client(servers[1])
        check(login(a, b"multi000", 0) == "账号密码正确", "login on server 2 of an account made on server 1")
        # 2. The same account through server 3 while server 2 holds it; then free.
        b = Client(servers[2])
        check(login(b, b"multi000", 0) == "账号已被登录", "账号已被登录 across servers")
        a.close()
        for _ in range(50):
            if login(b, b"multi000", 0) == "账号密码正确":
                break
            time.sleep(0.1)
        else:
            check(False, "the account is free once its connection on the other server closed")
        b.close()

        # 3. Eight accounts on the three servers at once.
        names = [b"share%03d" % i for i in range(8)]
        for i, n in enumerate(names):
            check(register(servers[i % 3], n, 100 + i) == "账号注册成功", f"registration of {n}")
        results = {}
        threads = [threading.Thread(target=recognize_until_short,
                                    args=(servers[i % 3], n, 100 + i, picture, results, True))
                   for i, n in enumerate(names)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        ok = sum(r["ok"] for r in results.values())
        paid = BALANCE // COST * len(names)
        check(ok == paid + PUBLIC_FREE, f"recognitions {ok} = {paid} paid + {PUBLIC_FREE} free")
        check(sql(database, "SELECT SUM(balance) FROM accounts WHERE name LIKE 'share%'") == "0", "balances spent")
        check(sql(database, "SELECT count FROM public_use") == str(PUBLIC_FREE), "public allowance used exactly")
        check(sql(database, "SELECT SUM(count) FROM free_use") == str(PUBLIC_FREE), "free uses counted once")
        check(all(r["errors"] == 0 and r["reconnects"] == 0 for r in results.values()), f"no errors: {results}")

        # 4. Twelve clients through the balancer; server 2 killed after the first replies.
        names = [b"kill%04d" % i for i in range(12)]
        for i, n in enumerate(names):
            check(register(front, n, 200 + i) == "账号注册成功", f"registration of {n} through the balancer")
        results = {}
        threads = [threading.Thread(target=recognize_until_short, args=(front, n, 200 + i, picture, results))
                   for i, n in enumerate(names)]
        for t in threads:
            t.start()
        # Kill server 2 while clients are on it: on an idle machine the whole run can end within a
        # second, so the moment is taken from its open connections, not from the clock.
        check(wait_for_connections(servers[1], 2, 20), "clients reached server 2 through the balancer")
        victim = int(open(os.path.join(cluster, "server-2.pid")).read())
        os.kill(victim, signal.SIGKILL)
        for t in threads:
            t.join()
        balances = dict(line.split("|") for line in
                        sql(database, "SELECT name, balance FROM accounts WHERE name LIKE 'kill%'").splitlines())
        for n in names:
            r = results.get(n, {})
            key = n.decode()
            # Every account ends at 0: what was paid for was charged once, and
            # a recognition lost with the killed server was not charged twice.
            check(balances.get(key) == "0", f"{key} ends with balance 0, not {balances.get(key)}")
            check(r.get("errors") == 0, f"{key} saw no error replies: {r}")
            # At most the two requests in flight on the killed connection are
            # charged without their reply arriving.
            check(BALANCE // COST - 2 <= r.get("ok", 0) <= BALANCE // COST, f"{key} replies {r}")
        moved = sum(r["reconnects"] > 0 for r in results.values())
        check(moved > 0, "some clients were on the killed server")
        check(sql(database, "SELECT COUNT(*) FROM accounts WHERE balance < 0") == "0", "no balance below zero")
        print(f"multi-server: {len(failures)} failure(s); {moved} of {len(names)} clients reconnected after the "
              f"kill; {time.time() - started:.1f} s")
    finally:
        subprocess.run([os.path.join(HERE, "cluster.sh"), "stop", cluster], check=False)
        os.rmdir(base) if os.path.isdir(base) and not os.listdir(base) else None
    return 1 if failures else 0


def port_free(port):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


if __name__ == "__main__":
    sys.exit(main())
