// Short requests between processes of one user over a stream socket at a path (the
// single-instance close request lives in the private runtime folder).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/wintypes.h"

// Serves requests at a socket path on a thread of its own, one client at a time. Only
// peers of this user are heard, and each client gets a deadline to send its request, so
// a client that connects and says nothing holds up neither later requests nor Stop.
class cLocalListener {
 public:
  using Handler = std::function<void(const std::string& request)>;

  // Listens at path (a socket left there by an ended process is replaced); each request
  // of exactly requestSize bytes is handed to onRequest on the listener's thread. False
  // when the socket cannot be made.
  bool Start(const std::string& path, size_t requestSize, Handler onRequest, DWORD deadlineMs = 200);
  // Ends the thread, also while it waits on a client, and removes the socket.
  void Stop();
  ~cLocalListener() { Stop(); }
  // Clients taken so far, heard or not (lets a test know one is being served).
  int ClientsTaken() const { return m_nTaken.load(); }

 private:
  void Serve(int client);

  int m_nFd = -1;
  std::string m_strPath;
  size_t m_nRequestSize = 0;
  DWORD m_dwDeadline = 0;
  Handler m_OnRequest;
  std::thread m_Thread;
  std::atomic<int> m_bStop{0};
  std::atomic<int> m_nTaken{0};
};

enum class eLocalSend {
  NoListener,  // nobody listens at the path
  OtherUser,   // the listener belongs to another user: nothing was sent
  Sent,
  Failed,  // connected, but the request could not be sent
};
// Sends one request to the listener at path; the listener's process id goes to peerPid
// (0 when unknown).
eLocalSend SendLocalRequest(const std::string& path, const std::string& request, int& peerPid);
// Whether a listener of this user is at path (connected to and left without a request).
bool LocalListenerAt(const std::string& path);
