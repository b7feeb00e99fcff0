/*
 * Follows the lock on the edited file through new, open, save, Save As and the life of the view.
 * The state is a path and a read-only flag: without a path the document is untitled, with the flag
 * clear the lock is treated as this object's own, and with it set the lock belongs to someone else
 * and is left alone. Save As runs in the order CheckSaveAsTarget, BeginSaveAs, the write,
 * EndSaveAs.
 */
#include "editview/LockState.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "editview/CommandRules.h"
#include "services/Trace.h"

CLockState::CLockState(CLockFile::Clock clock) : m_lockFile(std::move(clock)) {}

LockStateKind CLockState::GetState() const {
  if (m_csPath.empty()) return LockStateKind::Untitled;
  return m_bReadOnly ? LockStateKind::ReadOnly : LockStateKind::Own;
}

// Call this before changing m_bReadOnly or m_csPath, since they decide whether to unlock and which
// file.
void CLockState::ReleaseOwnLock() {
  if (!m_bReadOnly && !m_csPath.empty()) m_lockFile.UnlockFile(m_csPath);
}

bool CLockState::TakeLock(const std::string& csPath) {
  const bool bLocked = m_lockFile.LockFile(csPath);
  if (!bLocked) TRACE(TRACE_ERROR, "CLockState::TakeLock() --- Unable to lock file %s \n", csPath.c_str());
  m_bReadOnly = false;
  // The path is kept even when locking failed, so BeforeSave tries again at the next save.
  m_csPath = csPath;
  return bLocked;
}

void CLockState::OnNew() {
  ReleaseOwnLock();
  m_bReadOnly = false;
  m_csPath.clear();
}

bool CLockState::OnOpen(const std::string& csPath) {
  ReleaseOwnLock();
  m_bReadOnly = false;
  m_csPath.clear();
  if (m_lockFile.IsFileLocked(csPath)) {
    TRACE(TRACE_INFO, "CLockState::OnOpen() --- Locking up %s \n", csPath.c_str());
    m_bReadOnly = true;
    m_csPath = csPath;
    return true;
  }
  TakeLock(csPath);
  return false;
}

void CLockState::OnOpenFailed(const std::string& csPath) {
  // Undoes the lock taken by OnOpen; with the flag set OnOpen took none.
  if (!m_bReadOnly) m_lockFile.UnlockFile(csPath);
  m_csPath.clear();
}

bool CLockState::NeedsSaveAs(bool bImported) const {
  return cmdrules::SaveNeedsSaveAs(m_bReadOnly, m_csPath, bImported);
}

void CLockState::BeforeSave() {
  if (m_bReadOnly || m_csPath.empty()) return;
  TakeLock(m_csPath);
}

CLockState::SaveAsTarget CLockState::CheckSaveAsTarget(const std::string& csChosen) {
  Refresh();
  // Compared before the lock test, so the document's own path gives SameFile whatever its lock
  // says.
  if (!m_csPath.empty() && SameFilePath(csChosen, m_csPath)) return SaveAsTarget::SameFile;
  if (m_lockFile.IsFileLocked(csChosen)) return SaveAsTarget::InUse;
  return SaveAsTarget::Free;
}

bool CLockState::BeginSaveAs(const std::string& csChosen) {
  // The members stay untouched until EndSaveAs, so after a failed save the old file is still the
  // current one with its lock.
  const bool bLocked = m_lockFile.LockFile(csChosen);
  if (!bLocked) TRACE(TRACE_ERROR, "CLockState::BeginSaveAs() --- Unable to lock file %s \n", csChosen.c_str());
  return bLocked;
}

void CLockState::EndSaveAs(const std::string& csChosen, bool bSaved) {
  if (!bSaved) {
    TRACE(TRACE_INFO, "CLockState::EndSaveAs() --- %s not saved, lock state kept \n", csChosen.c_str());
    return;
  }
  ReleaseOwnLock();
  m_bReadOnly = false;
  m_csPath = csChosen;
}

void CLockState::Refresh() {
  if (m_bReadOnly || m_csPath.empty()) return;
  m_lockFile.UpdateLock(m_csPath);
}

bool CLockState::OnViewBuilt(const std::string& csPath) {
  if (csPath.empty()) {
    ReleaseOwnLock();
    m_bReadOnly = false;
    m_csPath.clear();
    return false;
  }
  // A rebuilt view on a file already held takes the lock again without asking whether it is
  // locked. A read-only file goes through the full test below, as its lock may be gone by now.
  if (!m_bReadOnly && !m_csPath.empty() && SameFilePath(csPath, m_csPath)) {
    TakeLock(m_csPath);
    return false;
  }
  ReleaseOwnLock();
  m_bReadOnly = false;
  m_csPath.clear();
  if (m_lockFile.IsFileLocked(csPath)) {
    m_bReadOnly = true;
    m_csPath = csPath;
    return true;
  }
  TakeLock(csPath);
  return false;
}

void CLockState::OnViewDestroyed(ViewEnd end) {
  // The path and flag survive the view, so OnViewBuilt with the same path recognises the file and
  // locks it again.
  if (end == ViewEnd::ToPreview || m_bReadOnly || m_csPath.empty()) return;
  TRACE(TRACE_INFO, "CLockState::OnViewDestroyed() --- Removing the lock for file %s \n", m_csPath.c_str());
  m_lockFile.RemoveLockFile(m_csPath);
}

// Resolves both paths first, so "x/../quiz" and "quiz" match. weakly_canonical also accepts a file
// that does not exist yet, as a Save As target may not; on an error the strings are compared as
// they are.
bool CLockState::SameFilePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a == b;
  std::error_code ec1, ec2;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec1), ec1);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec2), ec2);
  if (ec1 || ec2) return a == b;
  return ca == cb;
}
