#!/usr/bin/python3
# Reads the accessibility tree of a running program over AT-SPI, as a screen reader does: asks
# the session bus for the accessibility bus, the registry for the applications, and walks the
# application whose name is given. Prints one line per object:
#   DEPTH<TAB>ROLE<TAB>NAME<TAB>X,Y,W,H<TAB>STATES<TAB>ACTIONS
# (NAME with newlines as \n). `--press NAME` runs the first action of the first object so named.
# Exit status: 0 when the application was found, 3 when it was not (yet), 2 for bad usage;
# the Python D-Bus module missing gives 4.
import sys

try:
    import dbus
except ImportError:
    print("python3-dbus is missing", file=sys.stderr)
    sys.exit(4)

ACCESSIBLE = "org.a11y.atspi.Accessible"
COMPONENT = "org.a11y.atspi.Component"
ACTION = "org.a11y.atspi.Action"
TIMEOUT = 5  # seconds for each call: a stuck program never holds the reader

# The state names of AT-SPI's state bits, for the few a test looks at.
STATES = {8: "enabled", 11: "focusable", 12: "focused", 24: "sensitive", 25: "showing",
          30: "visible"}


def bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    address = launcher.GetAddress(dbus_interface="org.a11y.Bus", timeout=TIMEOUT)
    return dbus.bus.BusConnection(str(address))


def obj(conn, ref):
    return conn.get_object(ref[0], ref[1], introspect=False)


def describe(conn, ref):
    o = obj(conn, ref)
    props = dbus.Interface(o, "org.freedesktop.DBus.Properties")
    name = str(props.Get(ACCESSIBLE, "Name", timeout=TIMEOUT))
    role = str(o.GetRoleName(dbus_interface=ACCESSIBLE, timeout=TIMEOUT))
    interfaces = [str(i) for i in o.GetInterfaces(dbus_interface=ACCESSIBLE, timeout=TIMEOUT)]
    extents = ""
    if COMPONENT in interfaces:
        x, y, w, h = o.GetExtents(dbus.UInt32(0), dbus_interface=COMPONENT, timeout=TIMEOUT)
        extents = "%d,%d,%d,%d" % (x, y, w, h)
    bits = o.GetState(dbus_interface=ACCESSIBLE, timeout=TIMEOUT)
    states = [label for bit, label in sorted(STATES.items())
              if (int(bits[bit // 32]) >> (bit % 32)) & 1]
    actions = []
    if ACTION in interfaces:
        for action in o.GetActions(dbus_interface=ACTION, timeout=TIMEOUT):
            actions.append(str(action[0]))
    return o, name, role, extents, states, actions


def walk(conn, ref, depth, out, limit=2000):
    if len(out) >= limit or depth > 32:
        return
    o, name, role, extents, states, actions = describe(conn, ref)
    out.append((depth, role, name, extents, states, actions, o))
    for child in o.GetChildren(dbus_interface=ACCESSIBLE, timeout=TIMEOUT):
        walk(conn, child, depth + 1, out, limit)


def main(argv):
    if len(argv) < 2:
        print("usage: atspi_tree.py APP_NAME [--press NAME]", file=sys.stderr)
        return 2
    app_name = argv[1]
    press = argv[3] if len(argv) >= 4 and argv[2] == "--press" else None
    conn = bus()
    root = conn.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                           introspect=False)
    for app in root.GetChildren(dbus_interface=ACCESSIBLE, timeout=TIMEOUT):
        try:
            _, name, _, _, _, _ = describe(conn, app)
        except dbus.DBusException:
            continue  # an application that went away meanwhile
        if name != app_name:
            continue
        nodes = []
        walk(conn, app, 0, nodes)
        for depth, role, name, extents, states, actions, o in nodes:
            print("%d\t%s\t%s\t%s\t%s\t%s" % (depth, role, name.replace("\n", "\\n"), extents,
                                              ",".join(states), ",".join(actions)))
            if press is not None and name == press and actions:
                o.DoAction(0, dbus_interface=ACTION, timeout=TIMEOUT)
                press = None
        sys.stdout.flush()
        return 0 if press is None else 3
    return 3


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except dbus.DBusException as e:
        print("D-Bus: %s" % e, file=sys.stderr)
        sys.exit(3)
