#pragma once

// DVBViewer's automation interfaces as its type library publishes them, declared as far
// as this program calls them. Each interface's own methods follow the seven of IUnknown
// and IDispatch in its method table, method 1 first, so only their order matters here:
// the methods this program never calls are declared without parameters, named after the
// type library's methods whose places they hold, and must never be called.

#include <windows.h>

#include <oaidl.h>
#include <objbase.h>

namespace zentrano::com {

// {D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}: DVBViewer's automation server.
inline constexpr CLSID CLSID_DVBViewer = {
    0xD0B1ACAD, 0x1190, 0x4E6D, {0xBD, 0x60, 0x41, 0xDF, 0xA6, 0xA2, 0x8E, 0x30}};

// The versions of DVBViewer's main interface: each derives from the one before and only
// adds methods at the end. Older DVBViewers give out only the older ones.
// {CA8A3ACB-6635-4399-8967-C9BA40F719EA}
inline constexpr IID IID_IDVBViewer3 = {
    0xCA8A3ACB, 0x6635, 0x4399, {0x89, 0x67, 0xC9, 0xBA, 0x40, 0xF7, 0x19, 0xEA}};
// {E3D9301C-266A-4C1A-A35B-E0CD06AD69C1}
inline constexpr IID IID_IDVBViewer2 = {
    0xE3D9301C, 0x266A, 0x4C1A, {0xA3, 0x5B, 0xE0, 0xCD, 0x06, 0xAD, 0x69, 0xC1}};
// {4CD4A1BF-7E90-4AA3-9C44-B36D78020FE8}
inline constexpr IID IID_IDVBViewer = {
    0x4CD4A1BF, 0x7E90, 0x4AA3, {0x9C, 0x44, 0xB3, 0x6D, 0x78, 0x02, 0x0F, 0xE8}};

// The method-table index of an interface's own method number `n` (counted from 1).
constexpr int MethodSlot(int n) {
  return 7 + n - 1;
}

// {CD78F42E-9DBA-459E-B1B9-8747CCE9318D}
struct IDVBOSD : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_ChannelName() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetText() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GoHome() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SetMute() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SetRefresh() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_Running() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_ShowInfoinTVPic() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_ShowYesNo() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Getfile() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_ShowPopUp() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_ExecProc() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AppVersion() = 0;
  // The folder of DVBViewer's program, not the one wanted here.
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AppDir() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_IsPlaying() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_IsFullscreen() = 0;
  // Method 16. What this program calls DVBViewer's data folder is its setting folder,
  // ending with a path separator: the pairing list goes there.
  virtual HRESULT STDMETHODCALLTYPE SettingDir(BSTR* folder) = 0;
};

// {4B39BDAF-65A1-4AA7-8C8F-F0753F9454F9}
struct IChannelCollection : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Count() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Item() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetNr() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetChannelname() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetChannelID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetChannel() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetbyChannelname() = 0;
  // Method 8: the channel list, a variant holding a two-dimensional array [row, column],
  // and (the method's result) its row count.
  virtual HRESULT STDMETHODCALLTYPE GetChannelList(VARIANT* list, int* rowCount) = 0;
};

// {6AF57FCE-44D9-4DC8-9276-87F8F9CFE818}
struct IFavoritesManager : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetFavoritesList() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetFavorites() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Add() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AddbyID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AddGroup() = 0;
  // Method 6 takes SID, APID and name: not the query wanted here, despite its name.
  virtual HRESULT STDMETHODCALLTYPE NotCalled_IsFavorite() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_IsFavoritebyEPGChannelID() = 0;
  // Method 8: the favourites query. Its channel ID is the key the import builds,
  // "<number>|<channel name>".
  virtual HRESULT STDMETHODCALLTYPE IsFavoritebyChannelID(BSTR channelID,
                                                          VARIANT_BOOL* favourite) = 0;
};

// The programme guide: a guide manager hands out collections of events.
// {340BE5BA-0B5B-490A-B0C3-FB30B88FCEF5}
inline constexpr IID IID_IEPGItem = {
    0x340BE5BA, 0x0B5B, 0x490A, {0xB0, 0xC3, 0xFB, 0x30, 0xB8, 0x8F, 0xCE, 0xF5}};
// {605E3A97-B64F-47DF-8E7A-7DC832694F96}
inline constexpr IID IID_IEPGCollection = {
    0x605E3A97, 0xB64F, 0x47DF, {0x8E, 0x7A, 0x7D, 0xC8, 0x32, 0x69, 0x4F, 0x96}};
// {E06CE24F-EA08-48C5-B661-EC639E3D26B5}
inline constexpr IID IID_IEPGManager = {
    0xE06CE24F, 0xEA08, 0x48C5, {0xB6, 0x61, 0xEC, 0x63, 0x9E, 0x3D, 0x26, 0xB5}};

// An event of the guide. Its times are DATEs in local time; a duration is a fraction of a
// day. The put methods write into DVBViewer's guide.
struct IEPGItem : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_ServiceID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_TransportID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_Charset() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Charset() = 0;
  // Method 5: the DVB content byte (level-1 nibble x 16 + level-2 nibble).
  virtual HRESULT STDMETHODCALLTYPE get_Content(int* content) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Content() = 0;
  // Method 7: the long text.
  virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Description() = 0;
  // Method 9.
  virtual HRESULT STDMETHODCALLTYPE get_Duration(DATE* duration) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Duration() = 0;
  // Method 11: the short text (the subtitle).
  virtual HRESULT STDMETHODCALLTYPE get_Event(BSTR* shortText) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Event() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_EventID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_EventID() = 0;
  // Method 15: the start.
  virtual HRESULT STDMETHODCALLTYPE get_Time(DATE* start) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Time() = 0;
  // Method 17.
  virtual HRESULT STDMETHODCALLTYPE get_Title(BSTR* title) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Title() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SetEPGEventID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_EndTime() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_EPGEventID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_EPGEventID() = 0;
};

struct IEPGCollection : public IDispatch {
  // Method 1: the event at `index`, counted from 0.
  virtual HRESULT STDMETHODCALLTYPE get_Item(int index, IEPGItem** item) = 0;
  // Method 2.
  virtual HRESULT STDMETHODCALLTYPE get_Count(int* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled__NewEnum() = 0;
};

struct IEPGManager : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_EPGNow() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_EPGNext() = 0;
  // Method 3: the events of the channel with these service and transport stream ids in
  // the window from `start` to `end` (local time).
  virtual HRESULT STDMETHODCALLTYPE Get(int sid, int tid, DATE start, DATE end,
                                        IEPGCollection** events) = 0;
  // Methods 4 to 7 and 11 write into the guide.
  virtual HRESULT STDMETHODCALLTYPE NotCalled_NewEPGItem() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Clear() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AddItem() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Commit() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetAsArray() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_HasEPG() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SplitEPGChannelID() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_AddEPG() = 0;
};

struct IDVBViewer : public IDispatch {
  // Method 1.
  virtual HRESULT STDMETHODCALLTYPE get_OSD(IDVBOSD** osd) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SendCommand() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_WindowManager() = 0;
  // Method 4: the guide manager.
  virtual HRESULT STDMETHODCALLTYPE get_EPGManager(IEPGManager** guide) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Videotext() = 0;
  // Method 6.
  virtual HRESULT STDMETHODCALLTYPE get_ChannelManager(IChannelCollection** channels) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_CurrentChannel() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Utils() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_TimerManager() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_Logwrite() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_propGetValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_propParse() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_propSetValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_GetSetupValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_SetSetupValue() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_PlayListManager() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_CurrentChannelNr() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_CurrentChannelNr() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_get_Volume() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_put_Volume() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_LastChannel() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_PlayFile() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_BookmarksClear() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_BookmarkAdd() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_BookmarksGet() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_RecordManager() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotCalled_MainMenuConfig() = 0;
  // Method 28.
  virtual HRESULT STDMETHODCALLTYPE get_FavoritesManager(IFavoritesManager** favourites) = 0;
};

}  // namespace zentrano::com
