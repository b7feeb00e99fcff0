// The lock of the open quiz file as the editing view keeps it, without windows: a small state machine
// over CLockFile (services/LockFile.h), whose clock the constructor takes (tests pass their own).
//
// States: untitled (no path, no lock file), own (a file is open and this editor writes "<path>~"
// and refreshes it), read-only (another editor held the lock fresh - at most 60 s old - when the file
// was opened: its lock file is never written, refreshed, taken over or removed here, and Save goes
// to Save As, so their file is never overwritten).
//
// One object lives for the whole run, held outside the editing view (by whoever makes the views), so
// that the lock of a file shown in the preview is kept: the view tells it OnViewDestroyed(ToPreview)
// when it goes for the preview, the holder keeps calling Refresh() every 10 s while the preview shows
// the file, and the next view's OnViewBuilt finds its own lock instead of "a file in use".
//
// The commands call it in this order:
//   New:     OnNew(), then the document's new quiz.
//   Open:    OnOpen(path) before the document loads it (true: show "file in use", read-only title);
//            OnOpenFailed(path) when the load fails.
//   Save:    NeedsSaveAs(imported) ? Save As : BeforeSave(), then the document's save.
//   Save As: for each chosen path CheckSaveAsTarget(path): SameFile -> Save; InUse -> message, ask
//            again; Free -> BeginSaveAs(path), the document's save, EndSaveAs(path, saved).
//   Timer 0: Refresh() every 10 s.
//   View built: OnViewBuilt(document path) (true: show "file in use", read-only title).
//   View destroyed: OnViewDestroyed(Close) or OnViewDestroyed(ToPreview).
#pragma once

#include <string>

#include "services/LockFile.h"

enum class LockStateKind { Untitled, Own, ReadOnly };

class CLockState {
 public:
  enum class SaveAsTarget { SameFile, InUse, Free };
  enum class ViewEnd { Close, ToPreview };

  explicit CLockState(CLockFile::Clock clock = {});
  CLockState(const CLockState&) = delete;
  CLockState& operator=(const CLockState&) = delete;

  LockStateKind GetState() const;
  // The read-only mark: set when a file opened locked by another editor; it stays after that file
  // failed to load (the quiz is then untitled) until New, Open, a successful Save As or a free file.
  bool IsReadOnly() const { return m_bReadOnly; }
  // The path of the open file as this object knows it; empty when untitled.
  const std::string& GetPath() const { return m_csPath; }

  // New: the own lock is released (another editor's stays); untitled, read-only mark cleared.
  void OnNew();
  // Open of path: the own lock of the old file is released; a fresh lock of another editor makes the
  // file read-only (true), else this editor locks it (own).
  bool OnOpen(const std::string& csPath);
  // The load of path failed (the document started a new quiz): untitled; the lock taken for it is
  // released unless the file was read-only, whose mark stays.
  void OnOpenFailed(const std::string& csPath);

  // Save goes to Save As: read-only, untitled, a path with "#", or after an import.
  bool NeedsSaveAs(bool bImported) const;
  // Before a Save in place: the lock is written with the current time (own only).
  void BeforeSave();

  // A path chosen by Save As: first the open file's lock is refreshed; then SameFile when it names the
  // open file (compared as canonical paths: "a/./q.vkt", "a//q.vkt" and a linked folder name the same
  // file), InUse when its lock is fresh, else Free.
  SaveAsTarget CheckSaveAsTarget(const std::string& csChosen);
  // Locks the chosen free path before the document writes it; false (the command goes on) when the
  // lock file cannot be written.
  bool BeginSaveAs(const std::string& csChosen);
  // After the document's save to the chosen path. Saved: the old own lock is released and the chosen
  // file is the own open file. Not saved: nothing changes - a read-only quiz stays read-only on the
  // other editor's file, an own file keeps its lock; the chosen path's lock expires by itself.
  void EndSaveAs(const std::string& csChosen, bool bSaved);

  // Timer 0: an own file's lock is refreshed (created when missing, taken over when expired); nothing
  // for untitled or read-only.
  void Refresh();

  // The editing view is built for the document path (start-up, return from the preview, a file opened
  // from the recent-file list). The own lock of the same file is written again (own). Otherwise an own
  // lock of another path is released and the new path checked: locked by another editor gives
  // read-only (true), free gives own. An empty path gives untitled.
  bool OnViewBuilt(const std::string& csPath);
  // The editing view goes. Close: an own lock file is removed. ToPreview: it is kept (the holder goes
  // on calling Refresh while the preview shows the file). A read-only file's lock is never touched.
  void OnViewDestroyed(ViewEnd end);

  // True when the two paths name the same file: equal canonical forms (the file need not exist).
  static bool SameFilePath(const std::string& a, const std::string& b);

  CLockFile& GetLockFile() { return m_lockFile; }

 private:
  void ReleaseOwnLock();
  bool TakeLock(const std::string& csPath);

  CLockFile m_lockFile;
  std::string m_csPath;
  bool m_bReadOnly = false;
};
