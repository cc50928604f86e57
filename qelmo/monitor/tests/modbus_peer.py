#!/usr/bin/python3
"""An independent Modbus ASCII slave for the monitor's interop test.

Links two pseudo-terminals with socat, serves slave 1 on one end with
pymodbus's ASCII serial server and prints "READY <path>" with the other end,
where the monitor connects. Runs until it is terminated.

Data (addresses from 0):
  discrete inputs  1 0 1 1 0 0 0 0 0 1
  coils            0 1 0 0 0 0 0 0 0 0 0 1
  input registers  250 0 4095 4094
  holding registers 4660 1 2 65535 0 7
"""
import asyncio
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import tty

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server import StartAsyncSerialServer
from pymodbus.transaction import ModbusAsciiFramer


def main():
    folder = tempfile.mkdtemp(prefix="qelmo-peer-")
    peer = os.path.join(folder, "peer")
    monitor = os.path.join(folder, "monitor")
    socat = subprocess.Popen(
        ["socat", "pty,raw,echo=0,link=" + peer, "pty,raw,echo=0,link=" + monitor],
        stdin=subprocess.DEVNULL)

    def finish(*_):
        socat.terminate()
        shutil.rmtree(folder, ignore_errors=True)
        os._exit(0)

    signal.signal(signal.SIGTERM, finish)
    signal.signal(signal.SIGINT, finish)

    for _ in range(200):
        if os.path.exists(peer) and os.path.exists(monitor):
            break
        time.sleep(0.01)
    else:
        print("socat did not make its links", flush=True)
        finish()

    # Keep the monitor's end open: the monitor closes its port after every
    # reply, and socat ends when the last holder of an end lets go.
    holder = os.open(monitor, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(holder, termios.TCSANOW)

    store = ModbusSlaveContext(
        di=ModbusSequentialDataBlock(0, [1, 0, 1, 1, 0, 0, 0, 0, 0, 1] + [0] * 22),
        co=ModbusSequentialDataBlock(0, [0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1] + [0] * 20),
        ir=ModbusSequentialDataBlock(0, [250, 0, 4095, 4094] + [0] * 28),
        hr=ModbusSequentialDataBlock(0, [4660, 1, 2, 65535, 0, 7] + [0] * 26),
        zero_mode=True)
    context = ModbusServerContext(slaves={1: store}, single=False)
    asyncio.run(serve(context, peer, monitor))
    finish()


async def serve(context, peer, monitor):
    server = await StartAsyncSerialServer(context=context, framer=ModbusAsciiFramer, port=peer,
                                          baudrate=9600, bytesize=8, parity="N", stopbits=1,
                                          timeout=1, defer_start=True)
    await server.start()
    if server.transport is None:
        print("the server could not open " + peer, flush=True)
        return
    # Only now is the slave listening: a request sent earlier would be lost.
    print("READY " + monitor, flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
