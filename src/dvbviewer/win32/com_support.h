#pragma once

// Small helpers for COM calls: owned interface pointers and strings, the apartment,
// and errors that name the failing call with its HRESULT.

#include <windows.h>

#include <oleauto.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zentrano::com {

template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& other) noexcept : FP(std::exchange(other.FP, nullptr)) {}
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      FP = std::exchange(other.FP, nullptr);
    }
    return *this;
  }
  ~TComPtr() { Reset(); }

  T* Get() const { return FP; }
  T* operator->() const { return FP; }
  explicit operator bool() const { return FP != nullptr; }
  // The address to receive a new pointer (the old one is released first).
  T** Put() {
    Reset();
    return &FP;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Reset() {
    if (FP) FP->Release();
    FP = nullptr;
  }

 private:
  T* FP = nullptr;
};

// An owned BSTR.
class TBstr {
 public:
  TBstr() = default;
  explicit TBstr(std::u16string_view text);
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  ~TBstr() { ::SysFreeString(FB); }

  BSTR Get() const { return FB; }
  BSTR* Put() {
    ::SysFreeString(FB);
    FB = nullptr;
    return &FB;
  }

 private:
  BSTR FB = nullptr;
};

// Joins the calling thread to a single-threaded apartment for the object's lifetime
// (a thread that is already in an apartment stays in its own).
class TComApartment {
 public:
  TComApartment();
  ~TComApartment();
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

 private:
  bool FEntered = false;
};

// UTF-8 from a BSTR (empty for null).
std::string FromBstr(BSTR text);

// "HRESULT 0x80004005 (Unspecified error)".
std::string DescribeHResult(HRESULT hr);

// Throws zentrano::Error "<what>: HRESULT ..." when `hr` reports a failure.
void Check(HRESULT hr, const std::string& what);

// DVBViewer's guide counts its times in local time: the local DATE of a moment given in
// seconds since 1970 UTC (a moment the system's calendar cannot hold is taken as it is).
DATE LocalDateOf(std::int64_t utcSeconds);
// The moment of a local DATE in seconds since 1970 UTC; std::nullopt for a DATE that is
// no date.
std::optional<std::int64_t> UtcSecondsOf(DATE localDate);

}  // namespace zentrano::com
