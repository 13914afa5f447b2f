/*
 * Walks the COM running-object table and gives the display names of its entries as UTF-16 text.
 * OpenRunningObjectTable makes the table object, EnumRunning starts a walk over it, and each Next
 * yields one name until nullopt. Table and enumerator share one bind context, which GetDisplayName
 * needs.
 */
#include <windows.h>

#include <objbase.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dvbviewer/running_objects.h"
#include "dvbviewer/win32/com_support.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

using com::TComPtr;

class TComMonikerEnumerator final : public TMonikerEnumerator {
 public:
  TComMonikerEnumerator(TComPtr<IEnumMoniker> monikers, IBindCtx* bindContext)
      : FMonikers(std::move(monikers)), FBindContext(bindContext) {
    // The destructor gives this reference back; a copy would release it a second time, so copying
    // is deleted.
    FBindContext->AddRef();
  }
  ~TComMonikerEnumerator() override { FBindContext->Release(); }
  TComMonikerEnumerator(const TComMonikerEnumerator&) = delete;
  TComMonikerEnumerator& operator=(const TComMonikerEnumerator&) = delete;

  std::optional<std::u16string> Next() override {
    TComPtr<IMoniker> moniker;
    // A failed call ends the walk just as the end of the list does.
    if (FMonikers->Next(1, moniker.Put(), nullptr) != S_OK || !moniker) return std::nullopt;
    // GetDisplayName allocates the name and the caller frees it; CoTaskMemFree accepts null, so a
    // failure needs no branch.
    LPOLESTR name = nullptr;
    std::u16string text;
    // A name that cannot be had is an empty one: it matches nothing.
    if (SUCCEEDED(moniker->GetDisplayName(FBindContext, nullptr, &name)) && name)
      text = reinterpret_cast<const char16_t*>(name);
    ::CoTaskMemFree(name);
    return text;
  }

 private:
  TComPtr<IEnumMoniker> FMonikers;
  IBindCtx* FBindContext;
};

class TComRunningObjectTable final : public TRunningObjectTable {
 public:
  TComRunningObjectTable() {
    com::Check(::CreateBindCtx(0, FBindContext.Put()), Tr("Creating a bind context"));
    com::Check(::GetRunningObjectTable(0, FTable.Put()), Tr("Getting the running-object table"));
  }

  std::unique_ptr<TMonikerEnumerator> EnumRunning() override {
    TComPtr<IEnumMoniker> monikers;
    // Null on failure, so callers must test the result before calling Next.
    if (FTable->EnumRunning(monikers.Put()) != S_OK || !monikers) return nullptr;
    return std::make_unique<TComMonikerEnumerator>(std::move(monikers), FBindContext.Get());
  }

 private:
  com::TComApartment FApartment;  // first in, last out
  TComPtr<IBindCtx> FBindContext;
  TComPtr<IRunningObjectTable> FTable;
};

}  // namespace

std::unique_ptr<TRunningObjectTable> OpenRunningObjectTable() {
  return std::make_unique<TComRunningObjectTable>();
}

}  // namespace zentrano
