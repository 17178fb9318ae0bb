#pragma once
// Win32 layer of the forms runtime: native 32-bit Windows (and wine).
//  - one window at the primary monitor's full rectangle, taskbar included, when the form is
//    maximised; borderless (WS_POPUP) unless the form has a border; without a taskbar button
//    (a hidden owner window and WS_EX_TOOLWINDOW); a black class background; the default arrow
//  - mouse motion in client pixels, buttons (double-clicks through CS_DBLCLKS, the mouse
//    captured while a button is held) and keys as raw input; WM_CLOSE and WM_QUIT as a close
//    request; the window procedure only queues, pollInput hands the queue over
//  - where the pointer rests when the window appears (GetCursorPos), and its leaving the
//    window (TrackMouseEvent, WM_MOUSELEAVE)
//  - Timer1 through SetTimer on the window, started when the window exists
//  - a form repaint draws the whole frame into a 32-bit DIB section and puts it on screen with
//    one BitBlt, then waits for the compositor (DwmFlush) or, where that does not wait, holds
//    to the display's refresh period; a box repaint blits that box's rectangle at once;
//    WM_PAINT shows the last frame again
//  - a run-time error in a message box
// Limitations: one monitor, the primary; the process declares itself DPI-aware, so a scaled
// desktop shows the frame 1:1 in device pixels. WM_TIMER is low priority and merged, so a tick
// can come late, never twice. A frame that cannot reach the screen (a locked desktop) is
// skipped. Under wine DwmFlush returns at once, so the refresh period is held by the layer.
// Depends on: Windows Vista or later (user32, gdi32, kernel32); dwmapi.dll only where present,
// loaded at run time.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/platform.hpp"

namespace forms::win32 {

// A message box titled "trio"; also for failures before the runtime runs.
void showError(std::string_view text);

class Win32Platform final : public Platform {
public:
    // Registers the window class and creates the hidden owner window; on failure gives null and
    // the reason.
    static std::unique_ptr<Win32Platform> open(std::string& error);
    ~Win32Platform() override;

    void showWindow(const WindowSettings& settings, const Frame& firstFrame) override;
    void startTimer(std::uint32_t intervalMs) override;
    void pollInput(InputSink& sink) override;
    void repaintForm(const Frame& frame) override;
    void repaintBox(const Frame& frame, std::size_t boxIndex) override;
    void reportError(std::string_view report) override;

private:
    Win32Platform() = default;
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void draw(const Frame& frame);
    void blit(int left, int top, int width, int height);
    void holdToFrameRate();
    void trackLeave();

    using DwmFlushFunction = HRESULT(WINAPI*)();

    struct State {
        HINSTANCE instance = nullptr;
        HWND owner = nullptr;   // hidden; keeps the window off the taskbar
        HWND window = nullptr;
        std::uint32_t timerInterval = 0;  // asked for before the window existed
        bool timerRunning = false;
        std::vector<RawInput> arrived;    // queued by the window procedure
        bool trackingLeave = false;       // a WM_MOUSELEAVE is due when the pointer leaves

        // The frame on screen: drawn in memory, copied into the DIB section, blitted from there.
        std::optional<Canvas> canvas;
        HDC memoryDc = nullptr;
        HBITMAP dib = nullptr;
        HGDIOBJ previousBitmap = nullptr;
        void* dibPixels = nullptr;

        // Pacing of form repaints.
        HMODULE dwmapi = nullptr;
        DwmFlushFunction dwmFlush = nullptr;
        HANDLE waitTimer = nullptr;
        LARGE_INTEGER ticksPerSecond{};
        LONGLONG ticksPerFrame = 0;
        LONGLONG lastFrameEnd = 0;
    } state_;
};

}  // namespace forms::win32
