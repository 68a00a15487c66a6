/*
 * Supplies the platform layers behind CapsLock and KanaLock, and the factories that pick one at
 * run time. On Windows both locks go through the Win32 keyboard functions. Elsewhere Caps Lock is
 * set through libX11 only when Qt runs on the xcb platform and the library, its four functions and
 * a display all open. Otherwise it falls back to a layer that only records.
 */
#include "platform/caps_lock.h"

#include <QGuiApplication>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ravelto::platform {

namespace {

#ifdef _WIN32

class WindowsCapsLock : public CapsLock {
  protected:
    void Apply(bool on) override {
        // The low bit of GetKeyState is the toggle state. Caps Lock is a toggle, so a press and
        // release are sent only when the state differs; sending them otherwise would flip it the
        // wrong way.
        bool is_on = (::GetKeyState(VK_CAPITAL) & 1) != 0;
        if (is_on == on) return;
        INPUT inputs[2] = {};
        inputs[0].type = INPUT_KEYBOARD;
        inputs[0].ki.wVk = VK_CAPITAL;
        inputs[1] = inputs[0];
        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, inputs, sizeof(INPUT));
    }
};

#else

// libX11 is loaded at run time: the program needs no X11 development files to
// build and runs unchanged where there is no X server.
class X11CapsLock : public CapsLock {
  public:
    static std::unique_ptr<X11CapsLock> Open() {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace; every function is
        // taken through dlsym.
        void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) return nullptr;
        auto lock = std::unique_ptr<X11CapsLock>(new X11CapsLock(lib));
        // Returning nullptr destroys the half-built object, and its destructor releases the
        // library and any display it opened.
        if (lock->open_display_ == nullptr || lock->close_display_ == nullptr ||
            lock->lock_modifiers_ == nullptr || lock->flush_ == nullptr)
            return nullptr;
        // A null name opens the display named by the DISPLAY environment variable.
        lock->display_ = lock->open_display_(nullptr);
        if (lock->display_ == nullptr) return nullptr;
        return lock;
    }
    ~X11CapsLock() override {
        if (display_ != nullptr) close_display_(display_);
        ::dlclose(lib_);
    }

  protected:
    void Apply(bool on) override {
        constexpr unsigned kUseCoreKeyboard = 0x0100;
        constexpr unsigned kLockMask = 1u << 1;
        // kLockMask is passed both as the modifiers to affect and, when turning the lock on, as
        // their values, so only that lock changes.
        lock_modifiers_(display_, kUseCoreKeyboard, kLockMask, on ? kLockMask : 0);
        // Xlib buffers requests; the flush sends this one now instead of at the next call.
        flush_(display_);
    }

  private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using LockModifiers = int (*)(void*, unsigned, unsigned, unsigned);
    using Flush = int (*)(void*);

    explicit X11CapsLock(void* lib)
        : lib_(lib),
          open_display_(reinterpret_cast<OpenDisplay>(::dlsym(lib, "XOpenDisplay"))),
          close_display_(reinterpret_cast<CloseDisplay>(::dlsym(lib, "XCloseDisplay"))),
          lock_modifiers_(reinterpret_cast<LockModifiers>(::dlsym(lib, "XkbLockModifiers"))),
          flush_(reinterpret_cast<Flush>(::dlsym(lib, "XFlush"))) {}

    void* lib_;
    OpenDisplay open_display_;
    CloseDisplay close_display_;
    LockModifiers lock_modifiers_;
    Flush flush_;
    void* display_ = nullptr;
};

#endif

#ifdef _WIN32
class WindowsKanaLock : public KanaLock {
  protected:
    void Apply(bool on) override {
        BYTE keys[256];
        // If the state cannot be read, nothing is written, though Set has already recorded the
        // request.
        if (!::GetKeyboardState(keys)) return;
        keys[VK_KANA] =
            on ? static_cast<BYTE>(keys[VK_KANA] | 1) : static_cast<BYTE>(keys[VK_KANA] & ~1);
        ::SetKeyboardState(keys);
    }
};
#endif

}  // namespace

std::unique_ptr<KanaLock> MakeKanaLock() {
#ifdef _WIN32
    return std::make_unique<WindowsKanaLock>();
#else
    return std::make_unique<KanaLock>();
#endif
}

std::unique_ptr<CapsLock> MakeCapsLock() {
#ifdef _WIN32
    return std::make_unique<WindowsCapsLock>();
#else
    // Only a program shown on an X server may change that server's keyboard.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Open gives nullptr when libX11, one of its functions or the display is missing.
        if (auto lock = X11CapsLock::Open()) return lock;
    }
    return std::make_unique<RecordingCapsLock>();
#endif
}

}  // namespace ravelto::platform
