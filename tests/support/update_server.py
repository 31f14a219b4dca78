"""A real HTTP server on loopback for self-update tests: files by path, and the ways a
server goes wrong (a body shorter than it announces, an answer held back until the test
releases it, a server that accepts and never answers, an endless body made up as it is
sent, an answer dripped a byte at a time). With a certificate and key it speaks https."""
import http.server
import socket
import ssl
import threading
import time


class Route:
    """What the server does for one path."""

    def __init__(self, body=b"", status=200, announced=None, held=None, silent=False, generated=0,
                 announce_generated=True, drip=None):
        self.body = body
        self.status = status
        self.announced = len(body) if announced is None else announced
        self.held = held          # a threading.Event the answer waits for
        self.silent = silent      # accept, read the request, never answer
        # A body of `generated` bytes made up while it is sent (announced, or delimited by
        # the connection's end); `sent` counts what the client took before it hung up.
        self.generated = generated
        self.announce_generated = announce_generated
        self.sent = 0
        # drip=(what, every, lasting): the answer, one byte every `every` seconds for
        # `lasting` seconds; what is "head" (the status line and headers dripped) or
        # "body" (the head at once, then the body dripped). `dripped` counts the answers
        # whose drip ran to its end with the client still there.
        self.drip = drip
        self.dripped = 0


class UpdateServer:
    def __init__(self, tls=None):
        """`tls`: (certificate file, key file) for https."""
        self.routes = {}
        self.requests = []
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                path = self.path
                with server.lock:
                    server.requests.append((path, dict(self.headers)))
                    route = server.routes.get(path)
                if route is None:
                    route = Route(b"not here", status=404)
                if route.silent:
                    server.stopping.wait()
                    return
                if route.held is not None:
                    route.held.wait()
                if route.generated:
                    self.send_generated(route)
                    return
                if route.drip:
                    self.send_dripped(route)
                    return
                self.send_response(route.status)
                self.send_header("Content-Length", str(route.announced))
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(route.body)
                self.wfile.flush()
                self.close_connection = True

            def send_generated(self, route):
                self.send_response(route.status)
                if route.announce_generated:
                    self.send_header("Content-Length", str(route.generated))
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = b"9" * 65536
                try:
                    while route.sent < route.generated:
                        self.wfile.write(chunk)
                        route.sent += len(chunk)
                except OSError:
                    pass
                self.close_connection = True

            def send_dripped(self, route):
                what, every, lasting = route.drip
                count = max(1, int(lasting / every))
                head = ("HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n" % count).encode()
                if what == "head":
                    # Padding lets the head itself last as long as the drip.
                    head += b"X-Padding: " + b"p" * count + b"\r\n\r\n"
                    dripped = head
                else:
                    dripped = b"7" * count
                    self.wfile.write(head + b"\r\n")
                    self.wfile.flush()
                ran_out = True
                try:
                    end = time.monotonic() + lasting
                    for byte in dripped:
                        if time.monotonic() >= end:
                            break
                        if server.stopping.wait(every):
                            ran_out = False
                            break
                        self.wfile.write(bytes([byte]))
                        self.wfile.flush()
                except OSError:
                    ran_out = False  # the client hung up
                if ran_out:
                    with server.lock:
                        route.dripped += 1
                self.close_connection = True

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def paths(self):
        with self.lock:
            return [path for path, _ in self.requests]

    def close(self):
        self.stopping.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def unused_port():
    """A loopback port nobody listens on."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]
