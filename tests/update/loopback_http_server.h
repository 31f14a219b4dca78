/*
 * Serves canned HTTP answers on a loopback port that the kernel picks, so download code can be
 * tested against fixed bytes. The constructor binds and listens, then starts one thread running
 * Serve, which accepts connections one after another. For each connection it reads the request
 * head, records it under the mutex for Requests, and sends the answer mapped to the request path.
 * The destructor sets the stop flag, shuts the listener down so a blocked accept returns, and
 * joins the thread.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for download tests: one thread, one connection at
// a time, answers chosen per path. Each answer is the raw bytes sent before the server
// closes the connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so bind lets the kernel choose a free port;
    // getsockname then reads back the chosen one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts only after the listener is bound and listening and port_ is set, so Port()
    // is valid as soon as the constructor returns.
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  int Port() const { return port_; }
  // The requests received, head only (request line and header lines).
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // A complete answer with a body and its length.
  static std::string Answer(int status, const std::string& body, const std::string& extraHeaders = "") {
    // The reason phrase is always "X"; each extra header must end in CR LF itself. Example:
    // Answer(200, "hi") gives "HTTP/1.1 200 X\r\nContent-Length: 2\r\nConnection:
    // close\r\n\r\nhi".
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
  }

 private:
  void Serve() {
    while (!stopping_) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) break;
      std::string head;
      char buffer[4096];
      // Reads only up to the blank line that ends the head; a request body is not read. If the
      // client closes first, the loop stops with whatever arrived.
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t read = ::recv(connection, buffer, sizeof(buffer), 0);
        if (read <= 0) break;
        head.append(buffer, static_cast<std::size_t>(read));
      }
      // The path lies between the first and second spaces of the request line, so "GET /a.bin
      // HTTP/1.1" gives "/a.bin".
      const std::size_t start = head.find(' ') + 1;
      const std::string path = head.substr(start, head.find(' ', start) - start);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
      }
      const auto answer = answers_.find(path);
      // Any path without a configured answer gets a 404.
      const std::string bytes = answer != answers_.end() ? answer->second : Answer(404, "no such file");
      ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      ::shutdown(connection, SHUT_WR);
      // After the write side is shut, input is drained until the client closes, so closing with
      // unread data does not reset the connection before the client reads the answer.
      while (::recv(connection, buffer, sizeof(buffer), 0) > 0) {
      }
      ::close(connection);
    }
  }

  std::map<std::string, std::string> answers_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it on another thread while Serve reads it.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  // Guards requests_, which Serve appends to while the test thread copies it in Requests.
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace test_support
