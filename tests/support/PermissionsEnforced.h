// While it lives, file permissions hold for this process even when it runs as root (tests only).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionsEnforced {
 public:
  PermissionsEnforced() {
    if (::syscall(SYS_capget, &m_header, m_data) != 0) return;
    m_saved[0] = m_data[0];
    m_saved[1] = m_data[1];
    m_data[0].effective &= ~((1u << 1) | (1u << 2));  // CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
    m_active = ::syscall(SYS_capset, &m_header, m_data) == 0;
  }
  ~PermissionsEnforced() {
    if (m_active) ::syscall(SYS_capset, &m_header, m_saved);
  }
  PermissionsEnforced(const PermissionsEnforced&) = delete;
  PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

 private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_data[2]{}, m_saved[2]{};
  bool m_active = false;
};
