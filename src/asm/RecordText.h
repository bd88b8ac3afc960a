#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/RegionArray.h"

namespace vantor {

// memmove of up to 16 bytes without the library call: two overlapping loads
// and stores of 8, 4 or 1 bytes, all loads first, so the two ranges may
// overlap. The texts of records and of the scanner are mostly this short.
inline void MoveShortText(char* to, const char* from, size_t n) {
    const auto movePair = [to, from, n](auto word) {
        decltype(word) tail;
        std::memcpy(&word, from, sizeof word);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &word, sizeof word);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    };
    if (n >= 8) {
        movePair(uint64_t{0});
    } else if (n >= 4) {
        movePair(uint32_t{0});
    } else if (n > 0) {
        const char first = from[0], middle = from[n / 2], last = from[n - 1];
        to[0] = first;
        to[n / 2] = middle;
        to[n - 1] = last;
    }
}

// Room for the long texts of a run's records, handed out from chunks that
// live as long as the arena: one block per chunk instead of per text, and
// nothing to free text by text at the end.
class TTextArena {
public:
    TTextArena() = default;
    TTextArena(const TTextArena&) = delete;
    TTextArena& operator=(const TTextArena&) = delete;
    ~TTextArena() {
        for (const Chunk& chunk : chunks_) TRegionAllocator<char>().deallocate(chunk.Bytes, chunk.Size);
    }

    // n bytes that stay in place until the arena goes.
    char* Take(size_t n) {
        if (n > left_) NewChunk(n);
        char* const p = free_;
        free_ += n;
        left_ -= n;
        return p;
    }

private:
    struct Chunk {
        char* Bytes;
        size_t Size;
    };
    static constexpr size_t kChunkSize = 65536;

    void NewChunk(size_t n) {
        const size_t size = n > kChunkSize ? n : kChunkSize;
        // Not zero-filled: a chunk's pages are touched only as texts fill them.
        chunks_.push_back({TRegionAllocator<char>().allocate(size), size});
        free_ = chunks_.back().Bytes;
        left_ = size;
    }

    std::vector<Chunk> chunks_;
    char* free_ = nullptr;
    size_t left_ = 0;
};

// A text field of a statement record in 16 bytes (a std::string takes 32):
// up to 15 characters are kept inline, a longer text in one heap block of
// its exact size or in a TTextArena. The table holds up to 300,000 records with three of these,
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
        if (s.size() <= 15 && !IsOutside()) {
            // In place: the short move reads all of `s` before it writes.
            MoveShortText(raw_, s.data(), s.size());
            SetInline(s.size());
            return *this;
        }
        TRecordText copy(s);
        Release();
        Take(copy);
        return *this;
    }

    // A text over 15 characters goes to `arena` (which must outlive this
    // text and every text moved from it). The text it replaces is released,
    // or left in its arena when it came from one. Safe when `s` points into
    // this text itself.
    TRecordText& assign(std::string_view s, TTextArena& arena) {
        if (s.size() <= 15) return assign(s);
        char* const p = arena.Take(s.size() + 1);
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        Release();
        SetOutside(p, s.size(), kInArena);
        return *this;
    }

    bool IsHeap() const { return raw_[15] == kHeap; }
    bool IsInArena() const { return raw_[15] == kInArena; }
    size_t size() const {
        if (!IsOutside()) return static_cast<size_t>(15 - raw_[15]);
        uint32_t n;
        std::memcpy(&n, raw_ + 8, sizeof n);
        return n;
    }
    // Only an inline text can be empty: a text outside is longer than 15.
    bool empty() const { return raw_[15] == 15; }
    const char* data() const { return IsOutside() ? OutsideData() : raw_; }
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
    // Never inline markers (those are 0..15).
    static constexpr char kHeap = 0x40;
    static constexpr char kInArena = 0x41;

    bool IsOutside() const { return raw_[15] >= kHeap; }
    char* OutsideData() const {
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
            MoveShortText(raw_, s.data(), s.size());
            SetInline(s.size());
            return;
        }
        char* p = new char[s.size() + 1];
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        SetOutside(p, s.size(), kHeap);
    }
    void SetOutside(char* p, size_t size, char marker) {
        const auto n = static_cast<uint32_t>(size);
        std::memcpy(raw_, &p, sizeof p);
        std::memcpy(raw_ + 8, &n, sizeof n);
        raw_[15] = marker;
    }
    void Take(TRecordText& o) noexcept {
        std::memcpy(raw_, o.raw_, sizeof raw_);
        o.SetInline(0);
    }
    void Release() noexcept {
        if (IsHeap()) delete[] OutsideData();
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
