/*
 * Puts the form's frames on screen through Win32 and turns window messages into raw input. Input
 * takes two steps: the window procedure appends to a queue in the shared state, and pollInput
 * pumps the messages and then hands the queue to the sink. Output takes three: a frame is drawn
 * into the canvas, copied into a DIB section and blitted to the window, and WM_PAINT blits from
 * that same DIB. open must come first and showWindow before a repaint, since showWindow creates
 * the canvas and the DIB; only startTimer may come earlier.
 */
#include "forms/win32/win32_platform.hpp"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "forms/program_end.hpp"

namespace forms::win32 {

namespace {

constexpr wchar_t className[] = L"trio.Form";
constexpr UINT_PTR timerId = 1;
constexpr DWORD highResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD defaultRefreshRate = 60;

// UTF-8 to UTF-16 in two calls, the first to measure and the second to fill. The length is passed
// explicitly, so the text needs no terminator and the result's size counts none. Empty text
// returns early because MultiByteToWideChar treats a length of 0 as an error.
std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring result(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), static_cast<int>(result.size()));
    return result;
}

// Reads GetLastError, so call it straight after the failing call, before another API call can
// overwrite the code.
[[noreturn]] void fail(const char* what) { raiseRuntimeError(std::string(what) + " failed, error " + std::to_string(GetLastError())); }

void messageBox(HWND owner, std::string_view text) {
    MessageBoxW(owner, wide(text).c_str(), L"trio", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// Bit mask: Shift 1, Ctrl 2, Alt 4, so Shift with Alt gives 5. Mouse messages carry no Alt flag in
// wParam, hence GetKeyState, whose result is negative while the key is down.
std::int16_t shiftState(WPARAM keys) {
    return static_cast<std::int16_t>(((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0) |
                                     (GetKeyState(VK_MENU) < 0 ? 4 : 0));
}

// The GET_X and GET_Y macros keep the sign. While the mouse is captured the pointer can be left of
// or above the client area, and -3 must not turn into 65533.
RawInput pointerInput(RawInputKind kind, std::int16_t button, WPARAM wParam, LPARAM lParam, bool secondPress = false) {
    return {kind, static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)), button,
            shiftState(wParam), secondPress};
}

LONGLONG now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

}  // namespace

void showError(std::string_view text) { messageBox(nullptr, text); }

std::unique_ptr<Win32Platform> Win32Platform::open(std::string& error) {
    // The form draws in device pixels, 1:1, whatever the desktop's scaling.
    SetProcessDPIAware();
    // The constructor is private, so make_unique cannot be used. From here on an early return runs
    // the destructor, which skips the handles that are still null.
    std::unique_ptr<Win32Platform> platform(new Win32Platform());
    State& state = platform->state_;
    state.instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // With CS_DBLCLKS the second press of a double-click arrives as a DBLCLK message in place of a
    // DOWN; handle queues it as a press with secondPress set.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = state.instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    if (RegisterClassExW(&windowClass) == 0) {
        error = "cannot register the window class, error " + std::to_string(GetLastError());
        return nullptr;
    }
    // The last argument is null, which is how windowProcedure tells this window from the form's.
    state.owner = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, state.instance, nullptr);
    if (state.owner == nullptr) {
        error = "cannot create a window, error " + std::to_string(GetLastError());
        return nullptr;
    }

    // Without the library or its DwmFlush the pointer stays null, and holdToFrameRate paces by the
    // timer alone.
    state.dwmapi = LoadLibraryW(L"dwmapi.dll");
    if (state.dwmapi != nullptr)
        state.dwmFlush = reinterpret_cast<DwmFlushFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(state.dwmapi, "DwmFlush")));
    // A system that does not know the high-resolution flag refuses the call, and an ordinary timer
    // takes over. Both reset themselves when a wait ends, so a wait cannot pass on an old signal.
    state.waitTimer = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
    if (state.waitTimer == nullptr) state.waitTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    QueryPerformanceFrequency(&state.ticksPerSecond);
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    DWORD refreshRate = defaultRefreshRate;
    // 0 and 1 stand for the hardware's default rate.
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        refreshRate = mode.dmDisplayFrequency;
    // Whole counter ticks, rounded down: at 10,000,000 ticks a second and 60 Hz a frame lasts
    // 166,666.
    state.ticksPerFrame = state.ticksPerSecond.QuadPart / refreshRate;
    state.arrived.reserve(256);
    return platform;
}

Win32Platform::~Win32Platform() {
    // The form's window goes before its owner, because destroying an owner destroys the windows it
    // owns. Messages sent meanwhile still reach handle, as state_ outlives this body.
    if (state_.window != nullptr) DestroyWindow(state_.window);
    if (state_.owner != nullptr) DestroyWindow(state_.owner);
    if (state_.memoryDc != nullptr) {
        // GDI does not delete a bitmap that is selected into a DC, so the old one goes back in
        // before the DIB is deleted.
        SelectObject(state_.memoryDc, state_.previousBitmap);
        DeleteDC(state_.memoryDc);
    }
    if (state_.dib != nullptr) DeleteObject(state_.dib);
    if (state_.waitTimer != nullptr) CloseHandle(state_.waitTimer);
    if (state_.dwmapi != nullptr) FreeLibrary(state_.dwmapi);
    UnregisterClassW(className, state_.instance);
}

void Win32Platform::showWindow(const WindowSettings& settings, const Frame& firstFrame) {
    const DWORD style = settings.border ? WS_OVERLAPPEDWINDOW : WS_POPUP;
    // Twips to pixels, for example 12000 / 15 = 800. A maximised form ignores these sizes and
    // takes the monitor's rectangle.
    RECT bounds{0, 0, settings.clientWidthTwips / twipsPerPixel, settings.clientHeightTwips / twipsPerPixel};
    if (settings.state == WindowState::maximised) {
        // SW_SHOWMAXIMIZED is only a request; a window at the monitor's rectangle covers it.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) fail("GetMonitorInfo");
        bounds = monitor.rcMonitor;
    } else {
        // Grows the rectangle by the border and caption so that the client area keeps the size
        // asked for. Left and top can become negative, which is why width and height are passed as
        // differences.
        AdjustWindowRectEx(&bounds, style, FALSE, 0);
    }
    // The window is created without WS_VISIBLE and stays hidden until the first frame is in the
    // DIB. The last argument, this, reaches windowProcedure with WM_NCCREATE.
    state_.window = CreateWindowExW(settings.showInTaskbar ? 0 : WS_EX_TOOLWINDOW, className, wide(settings.title).c_str(),
                                    style, bounds.left, bounds.top, bounds.right - bounds.left,
                                    bounds.bottom - bounds.top, settings.showInTaskbar ? nullptr : state_.owner,
                                    nullptr, state_.instance, this);
    if (state_.window == nullptr) fail("CreateWindowEx");

    // Canvas and DIB take the client size the window really got, which a border makes smaller than
    // the window. Both must have the same size, as draw copies one over the other whole.
    RECT client;
    GetClientRect(state_.window, &client);
    state_.canvas.emplace(client.right, client.bottom);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top row first, as in a Canvas
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    state_.memoryDc = CreateCompatibleDC(nullptr);
    if (state_.memoryDc == nullptr) fail("CreateCompatibleDC");
    state_.dib = CreateDIBSection(state_.memoryDc, &info, DIB_RGB_COLORS, &state_.dibPixels, nullptr, 0);
    if (state_.dib == nullptr) fail("CreateDIBSection");
    state_.previousBitmap = SelectObject(state_.memoryDc, state_.dib);

    draw(firstFrame);
    ShowWindow(state_.window, SW_SHOW);
    UpdateWindow(state_.window);  // WM_PAINT blits the first frame
    // A window that appears under a resting pointer need not get a WM_MOUSEMOVE.
    POINT pointer;
    if (GetCursorPos(&pointer) && ScreenToClient(state_.window, &pointer) && PtInRect(&client, pointer)) {
        state_.arrived.push_back({RawInputKind::pointerAt, static_cast<float>(pointer.x), static_cast<float>(pointer.y)});
        trackLeave();
    }
    // The first form repaint counts its refresh periods from here.
    state_.lastFrameEnd = now();
    if (state_.timerInterval > 0) startTimer(state_.timerInterval);
}

// Keeps the interval even when there is no window yet; showWindow then calls again with it. A call
// while the timer runs replaces it, because window and id are the same.
void Win32Platform::startTimer(std::uint32_t intervalMs) {
    state_.timerInterval = intervalMs;
    if (state_.window == nullptr) return;  // the runtime starts its timer before it shows the window
    if (SetTimer(state_.window, timerId, intervalMs, nullptr) == 0) fail("SetTimer");
}

// Returns once the message queue is empty, without waiting for more. The null window filter also
// lets through WM_QUIT, which belongs to no window. The sink must not pump messages from receive,
// since a push onto the queue could invalidate the walk over it.
void Win32Platform::pollInput(InputSink& sink) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            state_.arrived.push_back({RawInputKind::closeRequest});
        else
            DispatchMessageW(&message);
    }
    for (const RawInput& input : state_.arrived) sink.receive(input);
    state_.arrived.clear();
}

// Messages sent before WM_NCCREATE find no pointer stored and get default handling. WM_NCCREATE
// itself goes on through handle to DefWindowProcW, whose result lets the creation continue.
LRESULT CALLBACK Win32Platform::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creator = static_cast<Win32Platform*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
        if (creator != nullptr) creator->state_.window = window;  // before CreateWindowEx returns it
    }
    auto* platform = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The hidden owner window carries no platform.
    if (platform == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return platform->handle(message, wParam, lParam);
}

LRESULT Win32Platform::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<RawInput>& arrived = state_.arrived;
    const auto press = [&](std::int16_t button, bool secondPress) {
        SetCapture(state_.window);  // its release comes here wherever the pointer is then
        arrived.push_back(pointerInput(RawInputKind::buttonPress, button, wParam, lParam, secondPress));
        return 0;
    };
    const auto release = [&](std::int16_t button) {
        // wParam holds the buttons still down. With left and right held, releasing the left leaves
        // MK_RBUTTON set and the capture stays until the right one is up.
        if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ReleaseCapture();
        arrived.push_back(pointerInput(RawInputKind::buttonRelease, button, wParam, lParam));
        return 0;
    };
    switch (message) {
        case WM_MOUSEMOVE:
            if (!state_.trackingLeave) trackLeave();
            arrived.push_back(pointerInput(RawInputKind::pointerMove, 0, wParam, lParam));
            return 0;
        case WM_MOUSELEAVE:
            state_.trackingLeave = false;  // one leave per TrackMouseEvent
            arrived.push_back({RawInputKind::pointerLeave});
            return 0;
        case WM_LBUTTONDOWN: return press(leftButton, false);
        case WM_RBUTTONDOWN: return press(rightButton, false);
        case WM_MBUTTONDOWN: return press(middleButton, false);
        case WM_LBUTTONDBLCLK: return press(leftButton, true);
        case WM_RBUTTONDBLCLK: return press(rightButton, true);
        case WM_MBUTTONDBLCLK: return press(middleButton, true);
        case WM_LBUTTONUP: return release(leftButton);
        case WM_RBUTTONUP: return release(rightButton);
        case WM_MBUTTONUP: return release(middleButton);
        case WM_KEYDOWN:
            arrived.push_back({RawInputKind::key});
            return 0;
        case WM_SYSKEYDOWN:
            arrived.push_back({RawInputKind::key});
            break;  // Alt+F4 still becomes WM_CLOSE
        case WM_CLOSE:
            arrived.push_back({RawInputKind::closeRequest});
            return 0;  // the runtime ends the program; the window stays until then
        case WM_TIMER:
            if (wParam == timerId) arrived.push_back({RawInputKind::timerTick});
            return 0;
        case WM_ERASEBKGND:
            return 1;  // every pixel comes from the frame
        case WM_PAINT: {
            // BeginPaint also marks the area as painted. Without it Windows would keep producing
            // WM_PAINT, and the loop in pollInput would not end.
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(state_.window, &paint);
            const RECT& area = paint.rcPaint;
            BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, state_.memoryDc, area.left,
                   area.top, SRCCOPY);
            EndPaint(state_.window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(state_.window, message, wParam, lParam);
}

// If the request fails the flag stays false, and the next WM_MOUSEMOVE tries again.
void Win32Platform::trackLeave() {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = state_.window;
    state_.trackingLeave = TrackMouseEvent(&track) != FALSE;
}

void Win32Platform::draw(const Frame& frame) {
    Canvas& canvas = *state_.canvas;
    drawFrame(frame, canvas);
    // Both are 0xAARRGGBB, top row first, rows without padding.
    GdiFlush();
    // GDI may still hold batched blits that read the DIB, so the flush has to come before this
    // direct write. At 800 x 600 it copies 1,920,000 bytes.
    std::memcpy(state_.dibPixels, canvas.pixels().data(), canvas.pixels().size() * sizeof(std::uint32_t));
}

void Win32Platform::blit(int left, int top, int width, int height) {
    // A frame that cannot reach the screen (a locked desktop) is skipped; the next one tries again.
    const HDC dc = GetDC(state_.window);
    if (dc == nullptr) return;
    BitBlt(dc, left, top, width, height, state_.memoryDc, left, top, SRCCOPY);
    ReleaseDC(state_.window, dc);
}

void Win32Platform::repaintForm(const Frame& frame) {
    draw(frame);
    blit(0, 0, state_.canvas->width(), state_.canvas->height());
    holdToFrameRate();
}

// Draws the whole frame but shows only the box's rectangle, clipped to the canvas: left -10 and
// width 205 give a blit from 0 to 195. A box wholly outside is not blitted. Other changes in the
// frame wait in the DIB for a later blit. There is no frame wait here.
void Win32Platform::repaintBox(const Frame& frame, std::size_t boxIndex) {
    draw(frame);
    const BoxView& box = frame.boxes[boxIndex];
    const int left = std::max(box.left, 0);
    const int top = std::max(box.top, 0);
    const int right = std::min(box.left + box.width, state_.canvas->width());
    const int bottom = std::min(box.top + box.height, state_.canvas->height());
    if (left < right && top < bottom) blit(left, top, right - left, bottom - top);
}

void Win32Platform::holdToFrameRate() {
    // The compositor's next frame, where DwmFlush waits for it; a return well within a frame's
    // time of the last one means it did not (no composition, or wine), and the refresh period
    // is held here instead.
    const LONGLONG period = state_.ticksPerFrame;
    if (state_.dwmFlush != nullptr && SUCCEEDED(state_.dwmFlush()) && now() - state_.lastFrameEnd >= period / 2) {
        state_.lastFrameEnd = now();
        return;
    }
    // The next boundary of the periods counted from the last frame; a late frame skips ahead.
    const LONGLONG start = now();
    // With a period of 166,666 and 400,000 ticks since the last frame, two periods have passed, so
    // next lies at 499,998 and the wait is 99,998 ticks. The result is always later than start.
    const LONGLONG next = state_.lastFrameEnd + (start - state_.lastFrameEnd) / period * period + period;
    const LONGLONG hundredNs = (next - start) * 10'000'000 / state_.ticksPerSecond.QuadPart;
    LARGE_INTEGER due;
    due.QuadPart = -hundredNs;  // relative
    if (state_.waitTimer != nullptr && SetWaitableTimer(state_.waitTimer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(state_.waitTimer, INFINITE);
    else
        Sleep(static_cast<DWORD>((hundredNs + 9'999) / 10'000));
    // Stores the boundary, not the time of waking, so late wake-ups do not add up over frames.
    state_.lastFrameEnd = next;
}

void Win32Platform::reportError(std::string_view report) {
    messageBox(state_.window, "Run-time error: " + std::string(report));
}

}  // namespace forms::win32
