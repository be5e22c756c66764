// What the notification area holds of the agent's icon: its tip and balloon.
//
// Wine's notification area (explorer, 64-bit under WoW64) keeps an icon's tip
// as the text of a tool, the icon's window, in a tooltip control of its own;
// a balloon is a second such control with the TTS_BALLOON style, made when
// the balloon appears and destroyed when it goes. Both are top-level
// "tooltips_class32" windows of the area's process. Messages that carry a
// pointer reach them unmarshalled, so the structures they point to are
// placed in a page of that process, laid out for its pointer size.
#include <windows.h>

#include <commctrl.h>
#include <string.h>

#include "traydriver.h"

namespace {

class Remote {
public:
    explicit Remote(HWND w)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, pid);
        BOOL selfWow = FALSE, otherWow = FALSE;
        IsWow64Process(GetCurrentProcess(), &selfWow);
        if (process_) {
            IsWow64Process(process_, &otherWow);
            page_ = static_cast<BYTE*>(VirtualAllocEx(process_, nullptr, kPage, MEM_COMMIT, PAGE_READWRITE));
        }
        wide_ = selfWow && !otherWow;
    }
    ~Remote()
    {
        if (page_)
            VirtualFreeEx(process_, page_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    bool ready() const { return page_ != nullptr; }
    bool wide() const { return wide_; }
    // Pointer-sized fields, as the other process reads them.
    int pointer() const { return wide_ ? 8 : 4; }
    ULONG_PTR at(int offset) const { return reinterpret_cast<ULONG_PTR>(page_) + static_cast<ULONG_PTR>(offset); }
    bool write(int offset, const void* data, size_t size) const
    {
        return WriteProcessMemory(process_, page_ + offset, data, size, nullptr);
    }
    bool read(int offset, void* data, size_t size) const
    {
        return ReadProcessMemory(process_, page_ + offset, data, size, nullptr);
    }
    bool readAt(ULONG_PTR address, void* data, size_t size) const
    {
        return ReadProcessMemory(process_, reinterpret_cast<const void*>(address), data, size, nullptr);
    }

    static const int kPage = 4096;

private:
    HANDLE process_ = nullptr;
    BYTE* page_ = nullptr;
    bool wide_ = false;
};

// A structure built in place: fields at offsets that follow the other
// process's alignment (pointers aligned to their size).
class Layout {
public:
    explicit Layout(const Remote& remote) : remote_(remote) {}
    Layout& u32(DWORD v) { return put(&v, 4, 4); }
    Layout& ptr(ULONG_PTR v)
    {
        ULONG64 wideValue = v;
        DWORD narrow = static_cast<DWORD>(v);
        return remote_.wide() ? put(&wideValue, 8, 8) : put(&narrow, 4, 4);
    }
    Layout& skip(int bytes)
    {
        memset(bytes_ + size_, 0, static_cast<size_t>(bytes));
        size_ += bytes;
        return *this;
    }
    int size() const { return size_; }
    // Writes the structure, its size first, at the page's start.
    bool store() const
    {
        DWORD total = static_cast<DWORD>(size_);
        return remote_.write(0, bytes_, static_cast<size_t>(size_)) && remote_.write(0, &total, 4);
    }

private:
    Layout& put(const void* v, int size, int align)
    {
        while (size_ % align)
            bytes_[size_++] = 0;
        memcpy(bytes_ + size_, v, static_cast<size_t>(size));
        size_ += size;
        return *this;
    }
    const Remote& remote_;
    BYTE bytes_[128] = {};
    int size_ = 0;
};

// Where the text comes back: the page's second half.
const int kTextAt = Remote::kPage / 2;
const int kTextRoom = Remote::kPage / 4;  // characters
const WCHAR kUnwritten = 0xFFFF;

bool readText(const Remote& remote, WBuf& text)
{
    WCHAR got[kTextRoom];
    if (!remote.read(kTextAt, got, sizeof got) || got[0] == kUnwritten)
        return false;
    got[kTextRoom - 1] = 0;
    text.assign(got);
    return true;
}

// The text of the icon window's tool in the tooltip control w; false when w
// has no such tool.
bool toolText(HWND w, HWND iconWindow, WBuf& text)
{
    Remote remote(w);
    if (!remote.ready() || !remote.write(kTextAt, &kUnwritten, sizeof kUnwritten))
        return false;
    // TTTOOLINFOW: cbSize, uFlags, hwnd, uId, rect, hinst, lpszText, lParam, lpReserved.
    ULONG_PTR icon = reinterpret_cast<ULONG_PTR>(iconWindow);
    Layout info(remote);
    info.u32(0).u32(TTF_IDISHWND).ptr(icon).ptr(icon).skip(16).ptr(0).ptr(remote.at(kTextAt)).ptr(0).ptr(0);
    DWORD_PTR result;
    return info.store() &&
           SendMessageTimeoutW(w, TTM_GETTEXTW, kTextRoom, static_cast<LPARAM>(remote.at(0)), SMTO_NORMAL, 5000,
                               &result) &&
           readText(remote, text);
}

// The title of the icon's balloon from Wine's record of the icon
// (winex11.drv's struct tray_icon), which the icon's window holds in
// GWLP_USERDATA: the balloon's tooltip control keeps it too, but has no
// TTM_GETTITLE. The record is read only when its window field names the
// icon's window and its tooltip field a tooltip control.
bool balloonTitle(HWND iconWindow, WBuf& title)
{
    Remote remote(iconWindow);
    ULONG_PTR record = static_cast<ULONG_PTR>(GetWindowLongPtrA(iconWindow, GWLP_USERDATA));
    // entry (two pointers), image, owner, window, layered (a BOOL, padded
    // to a pointer), tooltip, state, id, callback_message, display,
    // tiptext[128], info_text[256], info_title[64].
    int p = remote.pointer();
    const int windowAt = 4 * p, tooltipAt = 6 * p, titleAt = 6 * p + p + 16 + 2 * (128 + 256);
    BYTE bytes[2048];
    if (!record || !remote.readAt(record, bytes, static_cast<size_t>(titleAt + 128)))
        return false;
    ULONG64 window = 0, tooltip = 0;
    memcpy(&window, bytes + windowAt, static_cast<size_t>(p));
    memcpy(&tooltip, bytes + tooltipAt, static_cast<size_t>(p));
    char cls[32] = "";
    HWND tip = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(tooltip));
    if (window != reinterpret_cast<ULONG_PTR>(iconWindow) || !GetClassNameA(tip, cls, sizeof cls) ||
        lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
        return false;
    WCHAR text[65];
    memcpy(text, bytes + titleAt, 128);
    text[64] = 0;
    title.assign(text);
    return true;
}

// A search of the area's tooltip controls for the one of the agent's icon.
struct TipSearch {
    bool balloon = false;  // the balloon's control (shown), or the tip's
    HWND skip = nullptr;   // a balloon already seen
    HWND icon = nullptr;
    HWND found = nullptr;
    WBuf text;
};

BOOL CALLBACK findTip(HWND w, LPARAM param)
{
    TipSearch& s = *reinterpret_cast<TipSearch*>(param);
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    bool balloon = (GetWindowLongA(w, GWL_STYLE) & TTS_BALLOON) != 0;
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || balloon != s.balloon || w == s.skip ||
        (balloon && !IsWindowVisible(w)) || !toolText(w, s.icon, s.text))
        return TRUE;
    s.found = w;
    return FALSE;
}

bool awaitTip(TipSearch& s, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        s.icon = firstTrayIcon();
        if (s.icon)
            EnumWindows(findTip, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}

}  // namespace

// tip TIMEOUT_MS: waits for the agent's icon (the notification area's first)
// and its tooltip; prints "tip <text>", the text as the area holds it, in
// UTF-16LE hex.
int tip(const Call& c)
{
    TipSearch s;
    if (!awaitTip(s, static_cast<DWORD>(c.number(0))))
        return 1;
    Buf line("tip ");
    appendHex(line, s.text.c_str(), s.text.size());
    out(line.appendChar('\n'));
    return 0;
}

// balloon TIMEOUT_MS [AFTER]: waits until a balloon of the agent's icon
// shows, other than the one of the window AFTER (as an earlier call printed
// it); prints "balloon <window>", "title <hex>", "text <hex>"; exit code 3
// when Wine's record of the icon cannot be read for the title.
// Wine shows one balloon at a time, 2 s after the icon's NIF_INFO, for the
// icon's time-out held between 10 and 30 s; a balloon given while one shows
// replaces it, in a new window.
int balloon(const Call& c)
{
    TipSearch s;
    s.balloon = true;
    s.skip = c.window(1);
    if (!awaitTip(s, static_cast<DWORD>(c.number(0))))
        return 1;
    WBuf title;
    if (!balloonTitle(s.icon, title))
        return 3;
    Buf line("balloon ");
    line.appendInt(static_cast<long>(reinterpret_cast<LONG_PTR>(s.found))).append("\ntitle ");
    appendHex(line, title.c_str(), title.size());
    line.append("\ntext ");
    appendHex(line, s.text.c_str(), s.text.size());
    out(line.appendChar('\n'));
    return 0;
}
