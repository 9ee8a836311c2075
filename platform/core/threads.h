// Threads, events and per-thread message queues under their Windows names.
//
// Threads are std::threads. A thread ends only by returning from its function:
// there is no way to kill one, so every thread function runs a loop that leaves on
// WM_QUIT (or a stop flag of its owner).
//
// Message queues: a thread has a queue from its first call of PeekMessageA or
// GetMessageA (as on Windows); until then PostThreadMessageA to it fails with
// ERROR_INVALID_THREAD_ID, which is why callers re-post or wait for it first
// (WaitForThreadQueue). The queue goes away when the thread ends. PostMessageA reaches
// the queue of the thread that owns the window, as recorded by RegisterWindowThread.
//
// Sent messages (the base of a cross-thread SendMessageA): SendMessageToThread puts a
// message into the target thread's queue and blocks the sender until the target
// serves it. A thread serves the messages sent to it while it is inside GetMessageA,
// PeekMessageA, ServeSentMessages, or waiting for the answer to its own send (so two
// threads that send to each other do not deadlock). Serving calls the handler set by
// SetSentMessageHandler (the window layer installs its window procedure dispatch
// there); without a handler a sent message is answered 0. A message sent to a thread
// that has no queue, or whose thread ends before serving it, is answered 0.
//
// Suspension is cooperative: SuspendThread raises a count, and the thread pauses at
// its next call of Sleep, PeekMessageA or GetMessageA until the count is back at 0.
#pragma once

#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/wintypes.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// A PeekMessageA/GetMessageA window filter that takes only thread messages (hwnd null).
inline HWND const HWND_THREAD_ONLY = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
// Not in the common type header yet: the error of a post to an unknown window, and the
// message ranges of keyboard and mouse input for the filters of PeekMessageA.
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSELAST = 0x020E;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* argument);

// Starts fn(argument) on a new thread at once (or paused before fn with
// CREATE_SUSPENDED until ResumeThread). Returns the thread's handle and stores its
// id; null when no thread could be created. The stack size is left to the host.
HANDLE CreateThread(void* securityAttributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE fn, void* argument,
                    DWORD creationFlags, DWORD* threadId);
DWORD GetCurrentThreadId();
// The id of a thread handle, 0 for anything else.
DWORD GetThreadId(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the value its function returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Return the previous suspend count, or 0xFFFFFFFF for a handle that is not a thread.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
// Pauses the calling thread while another thread holds it suspended.
void PauseWhileSuspended();

// Events: signalled by SetEvent; an auto-reset event lets one waiter through and
// resets itself. Names are not supported (a named event is refused).
HANDLE CreateEventA(void* securityAttributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Messages. The window filter of PeekMessageA/GetMessageA: null takes every message
// of the thread, HWND_THREAD_ONLY only thread messages, a window only that window's.
// Message numbers min..max (both 0: all). WM_QUIT passes every filter.
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the thread owning the window; a null window posts a thread message to the
// calling thread. FALSE (ERROR_INVALID_WINDOW_HANDLE) for an unknown window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the calling thread's message loop to end: WM_QUIT with wParam = exitCode is
// retrieved once no other posted message matches.
void PostQuitMessage(int exitCode);
// Waits for a message; 0 when it is WM_QUIT, -1 for a null MSG, else 1.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Sleeps until the calling thread has a message (posted, a quit, or generated), leaving it
// where it is; sent messages are served meanwhile.
void WaitForMessage();
// The same for at most timeoutMs: true when a message is there, false when the time ran out.
bool WaitForMessageFor(DWORD timeoutMs);
// TRUE and the message when one matches; PM_REMOVE takes it off the queue.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// True when the thread currently has a message queue.
bool HasMessageQueue(DWORD threadId);
// Waits until a thread started by CreateThread has its message queue (it made its first
// message call) or has ended, so that a starter can post to it without re-posting. TRUE
// when the queue exists; FALSE when the thread ended first, on timeout, or for a handle
// that is not a thread.
BOOL WaitForThreadQueue(HANDLE thread, DWORD timeoutMs);

// The window registry that the window layer keeps: which thread owns a window.
void RegisterWindowThread(HWND window, DWORD threadId);
void UnregisterWindow(HWND window);
// The owning thread of a window, 0 when the window is unknown.
DWORD GetWindowThreadId(HWND window);

// Sent messages (see the top of this file).
using SentMessageHandler = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetSentMessageHandler(SentMessageHandler handler);
// Sends to a thread and waits for the answer; a send to the calling thread calls the
// handler directly. False (result 0) when the target thread has no queue or ended
// before serving the message.
bool SendMessageToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Serves the messages waiting to be sent to the calling thread; returns how many.
int ServeSentMessages();
// Gives the calling thread its message queue now (as creating a window does).
void EnsureMessageQueue();

// Generated messages (the window layer's input, WM_PAINT and WM_TIMER): when no posted
// message matches (and no quit is pending), GetMessageA and PeekMessageA ask this
// source for one. It answers true with the message, or false and how long the caller
// may sleep before asking again (INFINITE: until something is posted or the thread is
// woken). One source per program; null removes it.
using GeneratedMessageSource = bool (*)(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                                        DWORD* waitMs);
void SetGeneratedMessageSource(GeneratedMessageSource source);
// Wakes a thread waiting in GetMessageA so that it asks the source again (a window of
// it became invalid, a timer was set, input arrived).
void WakeThread(DWORD threadId);

// A thread that must also wait for something outside its queue (the window events of a
// host) sleeps its own way: while installed, its message waits call `wait` with the time
// the source asked for (INFINITE: until woken) in place of sleeping on the queue, and
// everything that would wake it there (a post, a send, a quit, WakeThread) also calls
// `wake`, from the waking thread, after the queue took the news. `wait` returns true when
// it waited (it may return early: the queue is looked at again), false to let the queue's
// own sleep serve this time. For the calling thread; a null `wait` removes it.
struct ThreadWaiter {
  bool (*wait)(DWORD waitMs);
  void (*wake)();
};
void SetThreadWaiter(const ThreadWaiter& waiter);
