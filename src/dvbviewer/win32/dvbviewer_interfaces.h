#pragma once

// DVBViewer's automation interfaces as far as this program calls them, declared from
// their method numbers: each interface's own methods follow the seven of IUnknown and
// IDispatch in its method table, method 1 first. Slots this program never calls are
// held by placeholders, so that every called method sits at its number.

#include <windows.h>

#include <oaidl.h>
#include <objbase.h>

namespace zentrano::com {

// {D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}: DVBViewer's automation server.
inline constexpr CLSID CLSID_DVBViewer = {
    0xD0B1ACAD, 0x1190, 0x4E6D, {0xBD, 0x60, 0x41, 0xDF, 0xA6, 0xA2, 0x8E, 0x30}};
// {CA8A3ACB-6635-4399-8967-C9BA40F719EA}: IDVBViewer3, the interface the client binds.
inline constexpr IID IID_IDVBViewer3 = {
    0xCA8A3ACB, 0x6635, 0x4399, {0x89, 0x67, 0xC9, 0xBA, 0x40, 0xF7, 0x19, 0xEA}};

// The method-table index of an interface's own method number `n` (counted from 1).
constexpr int MethodSlot(int n) {
  return 7 + n - 1;
}

struct IDVBOSD : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE OSDUnused1() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused7() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused8() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused9() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused11() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused12() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused14() = 0;
  virtual HRESULT STDMETHODCALLTYPE OSDUnused15() = 0;
  // Method 16: the data folder, ending with a path separator.
  virtual HRESULT STDMETHODCALLTYPE GetDataFolder(BSTR* folder) = 0;
};

struct IChannelCollection : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused1() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE ChannelsUnused7() = 0;
  // Method 8: the channel list, a variant holding a two-dimensional array
  // [row, column], and its row count.
  virtual HRESULT STDMETHODCALLTYPE GetChannelList(VARIANT* list, LONG* rowCount) = 0;
};

struct IFavoritesManager : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused1() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE FavoritesUnused7() = 0;
  // Method 8: whether the favourites know the key.
  virtual HRESULT STDMETHODCALLTYPE IsFavorite(BSTR key, VARIANT_BOOL* favourite) = 0;
};

struct IDVBViewer : public IDispatch {
  // Method 1: property OSD.
  virtual HRESULT STDMETHODCALLTYPE get_OSD(IDVBOSD** osd) = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused2() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused5() = 0;
  // Method 6: property ChannelManager.
  virtual HRESULT STDMETHODCALLTYPE get_ChannelManager(IChannelCollection** channels) = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused7() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused8() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused9() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused11() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused12() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused14() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused15() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused16() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused17() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused18() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused19() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused20() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused21() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused22() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused23() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused24() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused25() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused26() = 0;
  virtual HRESULT STDMETHODCALLTYPE ViewerUnused27() = 0;
  // Method 28: property FavoritesManager.
  virtual HRESULT STDMETHODCALLTYPE get_FavoritesManager(IFavoritesManager** favourites) = 0;
};

// The later versions add methods after those of IDVBViewer; none of them is called.
struct IDVBViewer2 : public IDVBViewer {};
struct IDVBViewer3 : public IDVBViewer2 {};

}  // namespace zentrano::com
