#pragma once
// The settings that the window shows (the settings tab, the per-invoice limit and the default
// tax rate): loaded from the settings file when the window is made, written back by saveset.
// One table ties every SETUP key to the widget that shows it; the load reads the keys through it
// and the save writes them through it, in the order of settings::setup_keys().

#include "core/brannic_export.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

class BRANNIC_EXPORT SettingsForm : public QObject
{
    Q_OBJECT
public:
    // The widgets the form serves.
    struct Widgets
    {
        QWidget *window;                       // parent of the boxes
        QLineEdit *xmlFolder;                  // txt_input_xml
        QComboBox *limit;                      // cmb_xiane
        QLineEdit *rate;                       // txt_suilv
        QLineEdit *codeVersion;                // txt_bianmabb
        std::array<QRadioButton *, 4> layouts; // radio_excel_bz, _zdy, _xs, _hz ("1".."4")
        QRadioButton *withTax, *withoutTax;    // radio_djlx_hs, radio_djlx_bhs
        QCheckBox *merge;                      // chkBox_same
        QLineEdit *sellerNumber, *sellerName, *sellerAddress, *sellerAccount;
        QLineEdit *issuer, *reviewer, *payee; // txt_kpr, txt_fhr, txt_skr
    };
    // `showPercent` shows a tax rate's percentage beside the rate field.
    SettingsForm(const Widgets &widgets, std::function<void(const QString &)> showPercent, QObject *parent);

    // The stored per-invoice limit index, "0".."3", as the load read it.
    QString fpxe;
    QString bbh;  // code-table version read at start-up, for every invoice file

    // Reads every SETUP key into its widget (and BBH and fpxe) by the key's read rule.
    void settings_load();
    // Writes every SETUP key from its widget. Throws AppError when the file cannot be written.
    void save_setup_keys();
    // save_setup_keys() with a failure shown in the error box; a save that went through is
    // confirmed in a box unless the window is closing.
    enum class Confirm { Box, Quiet };
    void saveset(Confirm confirm = Confirm::Box);

    const Widgets &widgets() const { return m_w; }
    void show_percent(const QString &percent) const { m_showPercent(percent); }

private:
    Widgets m_w;
    std::function<void(const QString &)> m_showPercent;
};
