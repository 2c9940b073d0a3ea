// The settings the window shows (see settings_form.h).
#include "mainwindow/gui/settings_form.h"

#include "core/gui/msgbox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/taxrate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

namespace {

using settings::Key;
using Widgets = SettingsForm::Widgets;

// How one SETUP key meets the form: what the save writes, and what the load does with the text
// that the key's read rule gives.
struct SetupField
{
    // save turns the widget's state into the value written under the key; load puts the read text
    // back into the form.
    std::function<QVariant(const SettingsForm &)> save;
    std::function<void(SettingsForm &, const QString &)> load;
};

// Builds both halves from a pointer to a Widgets member, so a plain line-edit key needs only one
// entry: its save reads that edit's text and its load sets it.
SetupField text_field(QLineEdit *Widgets::*field)
{
    return {[field](const SettingsForm &f) { return QVariant((f.widgets().*field)->text()); },
            [field](SettingsForm &f, const QString &text) { (f.widgets().*field)->setText(text); }};
}

const SetupField &field(Key key)
{
    // Built once, on the first lookup, and keyed by the enum's integer value.
    static const QHash<int, SetupField> fields{
        {int(Key::XLMDIR), text_field(&Widgets::xmlFolder)},
        {int(Key::FPXE),
         {[](const SettingsForm &f) { return QVariant(f.widgets().limit->currentIndex()); },
          [](SettingsForm &f, const QString &index) { f.fpxe = index; }}},
        {int(Key::defaultslv),
         {[](const SettingsForm &f) { return QVariant(f.widgets().rate->text()); },
          [](SettingsForm &f, const QString &rate) {
              f.widgets().rate->setText(rate);
              // The percentage is passed to the window through the form's callback; unlike typing
              // in the field, an empty percentage is passed on as well.
              f.show_percent(taxrate::percent_text(rate));
          }}},
        {int(Key::BMB_BBH),
         {[](const SettingsForm &f) { return QVariant(f.widgets().codeVersion->text()); },
          [](SettingsForm &f, const QString &version) {
              // The version goes both to mod::BBH and to the form's bbh, which output_xml copies
              // into each export.
              mod::BBH = f.bbh = version;
              f.widgets().codeVersion->setText(version);
          }}},
        {int(Key::TYPE_QINDAN),
         {[](const SettingsForm &f) {
              const auto &buttons = f.widgets().layouts;
              // The checked button's position becomes its code, so the third button checked saves
              // "3"; with none checked the key is saved as an empty string.
              for (size_t i = 0; i < buttons.size(); ++i)
                  if (buttons.at(i)->isChecked())
                      return QVariant(QString::number(i + 1));
              return QVariant(QString());
          },
          [](SettingsForm &f, const QString &code) {
              // The load reverses that mapping: "3" checks layouts.at(2).
              f.widgets().layouts.at(size_t(code.toInt() - 1))->setChecked(true);
          }}},
        {int(Key::TYPE_DJLX),
         {[](const SettingsForm &f) {
              if (f.widgets().withTax->isChecked())
                  return QVariant(QStringLiteral("1"));
              // "1" with tax, "2" without, empty when neither is checked; on load any other code
              // leaves both radios as they are.
              return QVariant(f.widgets().withoutTax->isChecked() ? QStringLiteral("2") : QString());
          },
          [](SettingsForm &f, const QString &code) {
              if (code == QLatin1String("1"))
                  f.widgets().withTax->setChecked(true);
              else if (code == QLatin1String("2"))
                  f.widgets().withoutTax->setChecked(true);
          }}},
        {int(Key::ISHEBIN),
         {[](const SettingsForm &f) {
              // Stored as "1" or "0"; reading it back goes through settings::read_ishebin.
              return QVariant(f.widgets().merge->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
          },
          [](SettingsForm &f, const QString &stored) {
              f.widgets().merge->setChecked(settings::read_ishebin(stored));
          }}},
        {int(Key::XSF_NSRSBH), text_field(&Widgets::sellerNumber)},
        {int(Key::XSF_MC), text_field(&Widgets::sellerName)},
        {int(Key::XSF_DZDH), text_field(&Widgets::sellerAddress)},
        {int(Key::XSF_YHZH), text_field(&Widgets::sellerAccount)},
        {int(Key::KPR), text_field(&Widgets::issuer)},
        {int(Key::FHR), text_field(&Widgets::reviewer)},
        {int(Key::SKR), text_field(&Widgets::payee)},
    };
    // Every key in settings::setup_keys() needs an entry here, because the result of constFind is
    // dereferenced without a check.
    return *fields.constFind(int(key));
}

} // namespace

// Keeps a copy of the widget pointers and the percentage callback for the loads and saves.
SettingsForm::SettingsForm(const Widgets &widgets, std::function<void(const QString &)> showPercent,
                           QObject *parent)
    : QObject(parent)
    , m_w(widgets)
    , m_showPercent(std::move(showPercent))
{
}

// Each key's read text goes to its load in the order of setup_keys(), so the loads that set bbh,
// the rate and fpxe run in that order.
void SettingsForm::settings_load()
{
    auto ini = open_config_ini();
    for (Key key : settings::setup_keys())
        field(key).load(*this, settings::read(*ini, key));
}

void SettingsForm::save_setup_keys()
{
    // All keys are written first and synced once at the end; sync_or_throw throws when the file
    // cannot be written.
    auto ini = settings::open_for_writing();
    for (Key key : settings::setup_keys())
        settings::write(*ini, key, field(key).save(*this));
    settings::sync_or_throw(*ini);
}

void SettingsForm::saveset(Confirm confirm)
{
    // When guarded reports a failure, no confirmation follows.
    if (!guarded(m_w.window, [this] { save_setup_keys(); }))
        return;
    // closeEvent passes Quiet, so closing saves without a box.
    if (confirm == Confirm::Box)
        notice(m_w.window, QStringLiteral("<p>保存完毕！ </p>"), pic::information, 150);
}
