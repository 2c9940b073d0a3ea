#pragma once
// The whole road of a large sales list through the real main window, stage by stage: the list
// workbook and the catalogue are generated, the list is opened with 打开清单文件 and read, coded
// with 赋码, priced again at another tax rate, and exported with 导出XML文件. File dialogs and
// message boxes are scripted. Each stage records its wall time. The load test checks what each
// stage leaves behind; the road benchmark prints the times.

#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"

#include <QHash>
#include <QString>

#include <memory>

namespace road {

// What the generated list holds, worked out from the generated lines alone.
struct ListFacts
{
    int lines = 0;                  // data rows of the workbook
    int items = 0;                  // distinct (name, specification, unit, price): the rows after merging
    qint64 units = 0;               // sum of the quantities (whole numbers)
    qint64 withTaxCents = 0;        // sum of quantity x price with tax, in cents
    int itemsCodedAtStart = 0;      // items whose name the catalogue holds at start-up
    QHash<QString, QString> codeOf; // item name -> tax code, of the whole catalogue
};

// Wall times of the stages, in milliseconds.
struct Times
{
    double generate = 0;     // list workbook and System.db
    double window = 0;       // main window made, catalogue read, shown
    double openRead = 0;     // click of 打开清单文件 to the filled table
    double read = 0;         // of which: click to the reader handing its rows over (-1: not seen)
    double fill = 0;         // and: rows handed over to the filled table (-1: not seen)
    double longestStall = 0; // longest time the event loop did not run during openRead
    double code = 0;         // click of 赋码 (the closing box included)
    double reprice = 0;      // Return in the tax-rate field to the re-priced table
    double exportPlan = 0;   // click of 导出XML文件 to the confirmation (checks, buyer save, plan)
    double exportFiles = 0;  // confirmation to the closing question (build, serialise, write)
    double exportEnd = 0;    // closing question to the end of the click
};

class WholeRoad
{
public:
    // A road for a list of `rows` rows whose files go into `folder` (which must exist).
    WholeRoad(const QString &folder, int rows);
    ~WholeRoad();
    WholeRoad(const WholeRoad &) = delete;
    WholeRoad &operator=(const WholeRoad &) = delete;

    // Writes the list workbook (standard template) and System.db with the buyer table and the
    // catalogue entries of the first half of the item names. Empty on success, else why not.
    QString generate();

    // Makes and shows the main window as start-up does, then sets the road's choices: standard
    // template, prices with tax, equal items merged, rate 0.13, limit 一千元.
    void make_window();

    // Clicks 打开清单文件, answers the file dialog with the list and waits (at most `timeoutMs`)
    // until the reader has ended and its rows fill the table. False on a timeout.
    bool open_list(int timeoutMs);

    // Adds the catalogue entries of the second half of the item names to SPXX, as if they had
    // been entered since start-up. Empty on success, else why not.
    QString complete_catalogue();

    // Clicks 赋码.
    void code_list();

    // Types `rate` into the tax-rate field and confirms it with Return.
    void reprice(const QString &rate);

    // Fills the buyer and seller fields and the output folder and clicks 导出XML文件; the
    // confirmation is answered 继续导出 and the closing question 退出.
    void export_list();

    MainWin &window() const { return *m_window; }
    ScriptedBoxes &boxes() { return m_boxes; }
    const ListFacts &facts() const { return m_facts; }
    const Times &times() const { return m_times; }
    QString list_path() const;
    QString out_dir() const;

    // The buyer written into the invoices.
    static QString buyer_name() { return QStringLiteral("某某科技有限公司"); }

private:
    QString m_folder;
    int m_rows;
    ListFacts m_facts;
    Times m_times;
    ScriptedBoxes m_boxes;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainWin> m_window;
};

} // namespace road
