#!/usr/bin/env python3
"""Drives the zsh and fish completions of pagewren-cli the way a user does:
an interactive shell in a pseudo-terminal, a typed line and Tab, against the
real program and a real home with two bookmarks. Each case names the words
the shell must offer and, where it matters, words it must not."""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

cli, zsh_completion, fish_completion = sys.argv[1:4]

work = tempfile.mkdtemp(prefix="pagewren-completion-")
os.environ["ASAN_OPTIONS"] = "detect_leaks=0"
home = os.path.join(work, "home")
bindir = os.path.join(work, "bin")
os.makedirs(bindir)
# The shells complete the command by name, as an installed program.
os.symlink(os.path.abspath(cli), os.path.join(bindir, "pagewren-cli"))


def run_cli(*args):
    return subprocess.run([cli, "--home", home, *args], check=True, capture_output=True,
                          text=True).stdout.strip()


first = run_cli("add-rss", "First", "http://127.0.0.1:9/a.xml")
second = run_cli("add-rss", "Second", "http://127.0.0.1:9/b.xml")
files = os.path.join(work, "files")
os.makedirs(os.path.join(files, "sub"))
for name in ("comics.pwb", "feeds.opml", "notes.txt"):
    open(os.path.join(files, name), "w").close()

H = "--home " + home
# (typed line, words offered, words not offered)
CASES = [
    ("pagewren-cli ", ["add-rss", "check-updates", "subscribe", "version"], ["--home"]),
    ("pagewren-cli sub", ["subscribe"], ["script", "settings"]),
    ("pagewren-cli --", ["--home", "--today", "--help", "--version"], ["--threads"]),
    (f"pagewren-cli {H} run --", ["--threads", "--mode", "--notify", "--online-test"],
     ["--today", "--id"]),
    ("pagewren-cli run --mode m", ["missing", "month"], ["today", "week"]),
    (f"pagewren-cli {H} subscribe ", [first, second], ["on"]),
    (f"pagewren-cli {H} subscribe {first} o", ["on", "off"], [second]),
    (f"pagewren-cli {H} export out.pwb --id {first} ", [first, second], []),
    (f"pagewren-cli {H} list ", ["bookmarks", "groups", "items"], []),
    (f"pagewren-cli {H} settings Thr", ["Threads"], ["ProxyPort"]),
    (f"pagewren-cli --home {work}/nowhere delete ", [], [first]),
    (f"pagewren-cli {H} import {files}/", ["comics.pwb", "feeds.opml", "sub"], ["notes.txt"]),
]

# Terminal control sequences; the shells' highlighting splits words with them.
ANSI = re.compile(r"\x1b\[[0-9;?=>]*[A-Za-z~]|\x1b[\]P][^\x07\x1b]*(\x07|\x1b\\)|\x1b[()][0-9A-Za-z]|"
                  r"\x1b.|[\x00-\x08\x0e-\x1f]")


class Shell:
    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe(argv[0], argv, env)
        os.set_blocking(self.fd, False)

    def read(self, quiet=0.6, bound=15.0):
        """What the shell writes until it has been quiet for `quiet` seconds."""
        out = b""
        end = time.monotonic() + bound
        last = time.monotonic()
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                out += chunk
                last = time.monotonic()
            elif out and time.monotonic() - last > quiet:
                break
        return out.decode(errors="replace")

    def send(self, text):
        os.write(self.fd, text.encode())

    def wait_for(self, marker, bound=20.0):
        seen = ""
        end = time.monotonic() + bound
        while marker not in seen and time.monotonic() < end:
            seen += self.read(quiet=0.2, bound=1.0)
        return marker in seen

    def close(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def words_in(screen):
    text = ANSI.sub("", screen)
    return set(re.split(r"[\s:]+", text)) | set(
        os.path.basename(w.rstrip("/")) for w in re.split(r"[\s:]+", text))


def check(shell_name, start, clear):
    failed = 0
    for line, wanted, unwanted in CASES:
        shell = start()
        shell.send(line + "\t")
        screen = shell.read()
        # A second Tab lists the choices where the first only completed a common part.
        shell.send("\t")
        screen += shell.read()
        shell.close()
        words = words_in(screen)
        missing = [w for w in wanted if w not in words]
        extra = [w for w in unwanted if w in words]
        if missing or extra:
            print(f"FAIL {shell_name}: '{line}' missed {missing} offered {extra}:\n"
                  f"{ANSI.sub('', screen)!r}")
            failed = 1
    return failed


base_env = {
    "PATH": bindir + ":/usr/bin:/bin",
    "HOME": work,
    "TERM": "xterm",
    "LANG": "C.UTF-8",
    "ASAN_OPTIONS": "detect_leaks=0",
    "XDG_DATA_HOME": os.path.join(work, "xdg"),
    "XDG_CONFIG_HOME": os.path.join(work, "config"),
    "COLUMNS": "200",
    "LINES": "50",
}


def zsh():
    functions = os.path.join(work, "zfunc")
    os.makedirs(functions, exist_ok=True)
    shutil.copy(zsh_completion, os.path.join(functions, "_pagewren-cli"))
    rc = os.path.join(work, "zdot")
    os.makedirs(rc, exist_ok=True)
    with open(os.path.join(rc, ".zshrc"), "w") as f:
        f.write(f"fpath=({functions} $fpath)\nautoload -Uz compinit\ncompinit -u -D\n"
                "PROMPT='READY> '\nsetopt nobeep\nunsetopt list_ambiguous\n"
                "zstyle ':completion:*' menu no\nzstyle ':completion:*' list-prompt ''\n"
                "LISTMAX=1000\n")

    def start():
        shell = Shell(["zsh", "-i"], dict(base_env, ZDOTDIR=rc))
        if not shell.wait_for("READY>"):
            raise SystemExit("FAIL: zsh did not start")
        shell.send(f"cd {files}\n")
        shell.wait_for("READY>")
        return shell
    return start


def fish():
    config = os.path.join(work, "config", "fish")
    os.makedirs(os.path.join(config, "completions"), exist_ok=True)
    shutil.copy(fish_completion, os.path.join(config, "completions", "pagewren-cli.fish"))
    with open(os.path.join(config, "config.fish"), "w") as f:
        f.write("function fish_prompt; echo -n 'READY> '; end\nset -g fish_greeting\n")

    def start():
        shell = Shell(["fish", "-i"], base_env)
        if not shell.wait_for("READY>"):
            raise SystemExit("FAIL: fish did not start")
        shell.send(f"cd {files}\n")
        shell.wait_for("READY>")
        return shell
    return start


failed = 0
try:
    failed |= check("zsh", zsh(), None)
    failed |= check("fish", fish(), None)
    if os.path.exists(os.path.join(work, "nowhere")):
        print("FAIL: completion created a home")
        failed = 1
finally:
    shutil.rmtree(work, ignore_errors=True)
if not failed:
    print(f"zsh and fish offer what they should for {len(CASES)} lines")
sys.exit(failed)
