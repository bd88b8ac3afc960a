#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vantor {

// A text field of a statement record in 16 bytes (a std::string takes 32):
// up to 15 characters are kept inline, a longer text in one heap block of
// its exact size. The table holds up to 300,000 records with three of these,
// so their size is most of a large run's memory. Always 0-terminated.
class TRecordText {
public:
    TRecordText() noexcept { SetInline(0); }
    explicit TRecordText(std::string_view s) { Init(s); }
    explicit TRecordText(const std::string& s) { Init(s); }
    explicit TRecordText(const char* s) { Init(s); }
    TRecordText(const TRecordText& o) { Init(o.view()); }
    TRecordText(TRecordText&& o) noexcept { Take(o); }
    ~TRecordText() { Release(); }

    TRecordText& operator=(const TRecordText& o) { return assign(o.view()); }
    TRecordText& operator=(TRecordText&& o) noexcept {
        if (this != &o) {
            Release();
            Take(o);
        }
        return *this;
    }
    TRecordText& operator=(std::string_view s) { return assign(s); }
    TRecordText& operator=(const std::string& s) { return assign(s); }
    TRecordText& operator=(const char* s) { return assign(s); }

    // Safe when `s` points into this text itself.
    TRecordText& assign(std::string_view s) {
        TRecordText copy(s);
        Release();
        Take(copy);
        return *this;
    }

    bool IsHeap() const { return raw_[15] == kHeap; }
    size_t size() const {
        if (!IsHeap()) return static_cast<size_t>(15 - raw_[15]);
        uint32_t n;
        std::memcpy(&n, raw_ + 8, sizeof n);
        return n;
    }
    bool empty() const { return size() == 0; }
    const char* data() const { return IsHeap() ? HeapData() : raw_; }
    const char* c_str() const { return data(); }
    char operator[](size_t i) const { return data()[i]; }
    void clear() {
        Release();
        SetInline(0);
    }

    std::string_view view() const { return {data(), size()}; }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    int compare(size_t pos, size_t n, const char* s) const { return view().compare(pos, n, s); }

private:
    static constexpr char kHeap = 0x40;  // never an inline marker (those are 0..15)

    char* HeapData() const {
        char* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    void SetInline(size_t n) {
        raw_[n] = '\0';
        raw_[15] = static_cast<char>(15 - n);  // 0 for 15 characters: then also the terminator
    }
    void Init(std::string_view s) {
        if (s.size() <= 15) {
            if (!s.empty()) std::memcpy(raw_, s.data(), s.size());
            SetInline(s.size());
            return;
        }
        char* p = new char[s.size() + 1];
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        const auto n = static_cast<uint32_t>(s.size());
        std::memcpy(raw_, &p, sizeof p);
        std::memcpy(raw_ + 8, &n, sizeof n);
        raw_[15] = kHeap;
    }
    void Take(TRecordText& o) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        o.SetInline(0);
    }
    void Release() noexcept {
        if (IsHeap()) delete[] HeapData();
    }

    alignas(8) char raw_[16];
};

inline bool operator==(const TRecordText& a, std::string_view b) { return a.view() == b; }
inline bool operator==(const TRecordText& a, const char* b) { return a.view() == std::string_view(b); }
inline bool operator==(const TRecordText& a, const std::string& b) { return a.view() == std::string_view(b); }
inline bool operator==(const TRecordText& a, const TRecordText& b) { return a.view() == b.view(); }
inline bool operator==(const char* a, const TRecordText& b) { return b == a; }
inline bool operator==(const std::string& a, const TRecordText& b) { return b == a; }
inline bool operator!=(const TRecordText& a, const char* b) { return !(a == b); }
inline bool operator!=(const TRecordText& a, const std::string& b) { return !(a == b); }
inline bool operator!=(const TRecordText& a, const TRecordText& b) { return !(a == b); }

inline std::string operator+(const TRecordText& a, const char* b) { return std::string(a.view()) + b; }
inline std::string operator+(const TRecordText& a, const std::string& b) { return std::string(a.view()) + b; }
inline std::string operator+(const char* a, const TRecordText& b) { return a + std::string(b.view()); }
inline std::string operator+(const std::string& a, const TRecordText& b) { return a + std::string(b.view()); }

inline std::ostream& operator<<(std::ostream& os, const TRecordText& t) { return os << t.view(); }

}  // namespace vantor
