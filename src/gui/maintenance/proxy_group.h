// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "core/maintenance/proxy_form.h"

class QCheckBox;
class QLineEdit;

namespace pw {

// The proxy controls of the preferences dialog and the setup wizard:
// ProxyActive and ProxyAuthentication above the Server, Port, Username and
// Password edits. ProxyActive enables the others; a change the user makes to
// any of them counts as a proxy change, which the dialogs turn into the
// restart notice by their own rules.
class ProxyGroup : public QWidget {
    Q_OBJECT
  public:
    // The dialogs word the two check boxes differently.
    ProxyGroup(const QString& activeCaption, const QString& authenticationCaption, QWidget* parent);

    ProxyForm Read() const;
    // Shows `form` without counting it as a change; `changed` is the proxy
    // change state afterwards.
    void Write(const ProxyForm& form, bool changed = false);
    bool Changed() const { return changed_; }

  private:
    void EnableControls();

    QCheckBox* proxyActive_ = nullptr;
    QCheckBox* proxyAuthentication_ = nullptr;
    QLineEdit* proxyServer_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    QLineEdit* proxyUsername_ = nullptr;
    QLineEdit* proxyPassword_ = nullptr;
    bool changed_ = false;
};

}  // namespace pw
