"""minisign key pairs made for one test, and signatures made with them (the minisign tool)."""
import os
import subprocess


class Keys:
    def __init__(self, work):
        self.work = work

    def make(self, name):
        public = os.path.join(self.work, name + ".pub")
        secret = os.path.join(self.work, name + ".key")
        subprocess.run(["minisign", "-G", "-f", "-W", "-p", public, "-s", secret], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        with open(public) as file:
            return {"public": file.read().splitlines()[1], "secret": secret}

    def sign(self, data, key, legacy=False, comment="timestamp:1"):
        path = os.path.join(self.work, "to-sign")
        with open(path, "wb") as file:
            file.write(data)
        command = ["minisign", "-S", "-s", key["secret"], "-m", path, "-x", path + ".minisig", "-t", comment]
        if legacy:
            command.insert(2, "-l")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL)
        with open(path + ".minisig", "rb") as file:
            return file.read()
