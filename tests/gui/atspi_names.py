#!/usr/bin/python3
"""What a screen reader meets: the real program on a virtual display, read over the AT-SPI bus.

Run inside its own D-Bus session (dbus-run-session). Prepares a data folder with solvira-cli, starts
solvira with accessibility on, and checks that every control a user can reach is known by a name
(its own or a label's), that the serial panel's pool list is labelled, and that the issue panel's
next number can be read. Usage: atspi_names.py SOLVIRA SOLVIRA_CLI SCRATCH_DIR
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

solvira, cli, scratch = sys.argv[1:4]
home = os.path.join(scratch, "home")
shutil.rmtree(home, ignore_errors=True)
os.makedirs(home)
failures = []


def cli_run(*args):
    out = subprocess.run([cli, "--data", home, *args], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"solvira-cli {' '.join(args)}: {out.stderr.strip()}")
    return out.stdout.strip()


def wait_for(what, predicate, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = predicate()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"timed out waiting for {what}")


def labels_of(node):
    names = []
    for rel in node.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return [n.strip() for n in names if n and n.strip()]


def walk(node, path=()):
    yield node, path
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, path + (node,))


# A store with the provider's data and one pool, so the window opens without the first-run wizard.
cli_run("init")
for key, value in [("swd_nazwa1", "Przychodnia"), ("lek_nazwisko", "Jan Kowalski")]:
    subprocess.run([cli, "--data", home, "settings", "set", key, value], capture_output=True)
first = cli_run("with-serial", "0112304500000000012382", "1")
last = cli_run("with-serial", "0112304500000000012382", "500")
cli_run("pool", "add", first, last)

xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
display = xvfb.stdout.readline().decode().strip()
bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = dict(os.environ, DISPLAY=":" + display, SOLVIRA_HOME=home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=scratch)
program = subprocess.Popen([solvira], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == "solvira":
                return app
        return None

    def window_with_panels():
        app = application()
        if app is None:
            return None
        nodes = list(walk(app))
        return nodes if any(n.getRoleName() == "combo box" for n, _ in nodes) else None

    nodes = wait_for("the main window over AT-SPI", window_with_panels)

    # Every control a user reaches by Tab or mouse is known by a name, its own or a label's.
    reachable = {"push button", "check box", "radio button", "combo box", "text", "spin button",
                 "toggle button", "slider", "tree", "table", "list", "page tab"}
    for node, path in nodes:
        role = node.getRoleName()
        if role not in reachable:
            continue
        if path and path[-1].getRoleName() in ("combo box", "spin button"):
            continue  # a combo's popup list and a spin box's editor speak through their owner
        if not (node.name or "").strip() and not labels_of(node):
            where = " / ".join(p.name for p in path if (p.name or "").strip())
            failures.append(f"{role} without a name in {where or 'the window'}")

    # The serial panel's pool list says what it is, not only the entry chosen in it.
    def in_group(path, title):
        return any((p.name or "").strip() == title for p in path)

    serial_pool = [n for n, p in nodes if n.getRoleName() == "combo box" and in_group(p, "Wybór puli numerów")]
    if not serial_pool:
        failures.append("the serial panel's pool list was not found")
    for combo in serial_pool:
        if not any("pula" in label.lower() for label in labels_of(combo)):
            failures.append(f"the serial panel's pool list '{combo.name}' is labelled by {labels_of(combo)}")

    # The issue panel's next number is read out, under its caption.
    shown = [n for n, _ in nodes if n.getRoleName() == "label" and "następny numer:" in labels_of(n)]
    if not shown:
        failures.append("no label is captioned 'następny numer:'")
    for label in shown:
        if label.name != first:
            failures.append(f"the next number reads '{label.name}', not '{first}'")
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()
    bus.terminate()
    xvfb.terminate()

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
