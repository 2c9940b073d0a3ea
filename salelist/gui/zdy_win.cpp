#include "salelist/gui/zdy_win.h"

#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/gui/styles.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "salelist/columns.h"
#include "salelist/zdy_map.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSettings>
#include <QTableWidgetItem>

namespace {

const QString COMBO_QSS = QStringLiteral("QComboBox QAbstractItemView::item {min-height: 44px; }");
// The same rule, as the title-row change sets it again.
const QString COMBO_QSS_REFILL = QStringLiteral("QComboBox QAbstractItemView::item { min-height: 44px; }");

ZdyRunner &zdy_runner()
{
    static ZdyRunner runner;
    return runner;
}

QTableWidgetItem *cell_item(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

void set_zdy_runner(ZdyRunner runner)
{
    zdy_runner() = std::move(runner);
}

void run_zdy(zdyWin &dialog)
{
    if (zdy_runner())
        zdy_runner()(dialog);
    else
        dialog.exec();
}

zdyWin::zdyWin(const QList<PreviewRow> &preview)
    : QDialog(nullptr), m_preview(preview)
{
    setupUi(this);
    setWindowTitle(QStringLiteral("Excel字段对应设置"));
    // Until OK stores a new map, the map reads as cancelled.
    m_map[salelist::TITLE_ROW_KEY] = 0;
    mod::dict_col[salelist::TITLE_ROW_KEY] = 0;

    BtnZdyOk->setFixedHeight(40);
    BtnZdyCancel->setFixedHeight(40);
    lbl_sm->setWordWrap(true);
    lbl_sm->setStyleSheet(QStringLiteral("QLabel{color:red;font-size:12px;font-weight:bold;font-family:Roman times;}"));
    lbl_sm->setText(QStringLiteral("说明：\n1、同一行的商品全名或货物应税劳务名称必须要有一个不能为空;\n"
                                   "2、单位、数量、单价不能为空；\n3、规格型号可以为空。"));

    QStringList name_col;
    {
        auto ini = open_config_ini();
        for (const salelist::ZdyField &field : salelist::zdy_fields())
            name_col << salelist::saved_title(settings::read(*ini, field.key));
    }

    cmb_bt->addItems({QStringLiteral("第一行"), QStringLiteral("第二行"), QStringLiteral("第三行"),
                      QStringLiteral("第四行"), QStringLiteral("第五行")});
    // The title row is always detected; the row saved by the last OK is not applied.
    const std::optional<int> detected = salelist::detect_title_row(m_preview);
    if (!detected)
        throw AppError(QStringLiteral("前五行中没有同时含“数量”和“单位”字样的标题行。"));
    titleRow = *detected;
    cmb_bt->setCurrentIndex(titleRow);

    listBt = salelist::row_texts(m_preview.at(titleRow));
    txt_bt->setText(salelist::titles_line(listBt));
    name_col = salelist::initial_titles(listBt, name_col);
    listBt.prepend(QString());
    t_comBox = new_combo();

    tableZdy->setColumnCount(2);
    tableZdy->setRowCount(int(salelist::zdy_fields().size()));
    tableZdy->setHorizontalHeaderLabels({QStringLiteral("字段名"), QStringLiteral("Excel列名")});
    tableZdy->verticalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    tableZdy->verticalHeader()->setDefaultSectionSize(30);
    tableZdy->horizontalHeader()->setSectionsClickable(false);
    tableZdy->verticalHeader()->setSectionsClickable(false);
    tableZdy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableZdy->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableZdy->setFocusPolicy(Qt::NoFocus);
    tableZdy->setSelectionMode(QAbstractItemView::SingleSelection);
    tableZdy->horizontalHeader()->setStretchLastSection(true);
    tableZdy->verticalHeader()->setVisible(false);
    tableZdy->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableZdy->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableZdy->horizontalHeader()->setStyleSheet(qss::HHEADER_QSS);
    tableZdy->setColumnWidth(0, 80);

    tableZdy->blockSignals(true);
    for (int r = 0; r < int(salelist::zdy_fields().size()); ++r) {
        tableZdy->setItem(r, 0, cell_item(QString::fromUtf8(salelist::zdy_fields()[size_t(r)].label)));
        tableZdy->setItem(r, 1, cell_item(name_col.at(r)));
    }
    tempstr = tableZdy->item(0, 1)->text();
    t_comBox->setCurrentIndex(std::max(0, listBt.indexOf(tempstr)));
    tableZdy->setCellWidget(0, 1, t_comBox);
    tableZdy->setCurrentCell(0, 1);
    tableZdy->blockSignals(false);

    connect(t_comBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &zdyWin::selectionchange);
    connect(cmb_bt, qOverload<int>(&QComboBox::currentIndexChanged), this, &zdyWin::cmb_bt_change);
    connect(tableZdy, &QTableWidget::currentCellChanged, this, &zdyWin::cellchange);
    // A click on another row's title cell makes that row current, which puts the combo box in the
    // cell under the pointer after the press; the click then opens its list, as a click on the
    // combo box itself does.
    connect(tableZdy, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == 1 && t_comBox && tableZdy->cellWidget(row, 1) == t_comBox)
            t_comBox->showPopup();
    });
    connect(BtnZdyCancel, &QPushButton::clicked, this, &zdyWin::quit);
    connect(BtnZdyOk, &QPushButton::clicked, this, &zdyWin::zdyOk);

    BtnZdyOk->setStyleSheet(qss::BUTTON_QSS);
    BtnZdyCancel->setStyleSheet(qss::BUTTON_QSS);
}

QComboBox *zdyWin::new_combo()
{
    auto *combo = new QComboBox(this);
    combo->setStyleSheet(COMBO_QSS);
    combo->addItems(listBt);
    return combo;
}

void zdyWin::set_title_item(int row, const QString &text)
{
    tableZdy->setItem(row, 1, cell_item(text));
}

void zdyWin::cellchange(int row, int col, int oldrow, int oldcol)
{
    Q_UNUSED(col)
    Q_UNUSED(oldcol)
    // The title the combo box shows becomes the previous row's title; the table destroys the
    // combo box when it leaves the cell.
    if (oldrow >= 0) {
        set_title_item(oldrow, t_comBox ? t_comBox->currentText() : QString());
        tableZdy->removeCellWidget(oldrow, 1);
    }
    if (row < 0)
        return;
    t_comBox = new_combo();
    const QTableWidgetItem *item = tableZdy->item(row, 1);
    tempstr = item ? item->text() : QString();
    const int at = listBt.indexOf(tempstr);
    if (at >= 0)
        t_comBox->setCurrentIndex(at);
    tableZdy->setCellWidget(row, 1, t_comBox);
    connect(t_comBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &zdyWin::selectionchange);
}

void zdyWin::selectionchange()
{
    selectrow = tableZdy->currentRow();
    if (selectrow >= 0)
        set_title_item(selectrow, t_comBox ? t_comBox->currentText() : QString());
}

void zdyWin::cmb_bt_change()
{
    titleRow = cmb_bt->currentIndex();
    listBt = salelist::row_texts(m_preview.value(titleRow));
    txt_bt->clear();
    txt_bt->setText(salelist::titles_line(listBt));
    listBt.prepend(QString());
    if (t_comBox) {
        // Clearing and refilling each move the current index, and each move writes the current
        // row's title: it ends as the empty text.
        t_comBox->clear();
        t_comBox->addItems(listBt);
        t_comBox->setStyleSheet(COMBO_QSS_REFILL);
    }
}

void zdyWin::zdyOk()
{
    QStringList titles;
    for (int r = 0; r < tableZdy->rowCount(); ++r) {
        const QTableWidgetItem *item = tableZdy->item(r, 1);
        titles << (item ? item->text() : QString());
    }
    // The map is complete before anything is written.
    m_map = salelist::column_map(titles, m_preview.value(titleRow), titleRow);
    mod::dict_col = m_map;

    QVector<QPair<settings::Key, QVariant>> values{{settings::Key::TITLEROW, cmb_bt->currentIndex()}};
    for (size_t i = 0; i < salelist::zdy_fields().size(); ++i)
        values.append({salelist::zdy_fields()[i].key, titles.value(int(i))});
    // Titles that cannot be written are not remembered, but the import goes on with the map.
    guarded(this, [&values] { settings::write_keys(values); });
    close();
}

void zdyWin::quit()
{
    close();
}
