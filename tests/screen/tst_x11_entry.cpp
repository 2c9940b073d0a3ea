// The screen-driven entry for real, on an X display (CTest runs it on a virtual one of its own):
// a small window with two pictures and two rows of fields receives the pasted values of a
// 2-row list, and the clipboard gets its text back. Set TOLVEX_SHOTS to a folder to keep a
// picture of the screen after the run.

#include "coding/gui/screen_entry_run.h"
#include "coding/screen_entry.h"
#include "core/paths.h"
#include "support/books.h"
#include "support/scripted.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture no other place of the screen shows: coloured noise.
QImage noise(quint32 seed)
{
    QImage img(48, 20, QImage::Format_RGB32);
    QRandomGenerator gen(seed);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, 0xFF000000u | (gen.generate() & 0xFFFFFFu));
    return img;
}

// A picture that, when clicked, puts the keyboard focus into a field.
class PictureButton : public QLabel
{
public:
    PictureButton(const QImage &image, QWidget *parent) : QLabel(parent)
    {
        setPixmap(QPixmap::fromImage(image));
        setFixedSize(image.size());
    }
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (onClick)
            onClick();
    }
};

// Stands in for the invoicing program's entry form: bianma.png starts the first row,
// newline.png each further one; Tab moves through name, specification, unit, quantity, price.
class EntryForm : public QWidget
{
public:
    EntryForm(const QImage &first, const QImage &next)
    {
        setWindowTitle(QStringLiteral("录入窗口"));
        auto *grid = new QGridLayout(this);
        auto *start = new PictureButton(first, this);
        auto *more = new PictureButton(next, this);
        grid->addWidget(start, 0, 0);
        grid->addWidget(more, 1, 0);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 5; ++c) {
                fields[r][c] = new QLineEdit(this);
                grid->addWidget(fields[r][c], r, c + 1);
            }
        }
        grid->setRowMinimumHeight(2, 80);  // room for the pointer's move below the picture
        start->onClick = [this] { fields[0][0]->setFocus(); };
        more->onClick = [this] { fields[++m_row][0]->setFocus(); };
    }
    QLineEdit *fields[2][5] = {};

private:
    int m_row = 0;
};

} // namespace

class TstX11Entry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void typesTwoRowsIntoAWindow();
    void stopsWhenAnotherWindowTakesTheFocus();

private:
    QTemporaryDir m_work;
    QImage m_first = noise(1);
    QImage m_next = noise(2);
};

void TstX11Entry::init()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display: CTest runs this test under Xvfb (tests/support/run_with_xvfb.sh)");
    QVERIFY(write_book(QDir(m_work.path()).filePath(coding::ENTRY_WORKBOOK),
                       {{"导出数据", QJsonArray{QJsonArray{"名称", "规格", "单位", "数量", "单价"},
                                            QJsonArray{"钢笔", "A4", "支", 3, 2.5},
                                            QJsonArray{"墨水", "蓝色", "瓶", 12, 10}}}}));
    QDir::setCurrent(m_work.path());
    const coding::EntryPictures pictures = coding::entry_pictures();
    QDir().mkpath(QFileInfo(pictures.first).absolutePath());
    QVERIFY(m_first.save(pictures.first));
    QVERIFY(m_next.save(pictures.next));
    QGuiApplication::clipboard()->setText(QStringLiteral("原来的文字"));
}

void TstX11Entry::typesTwoRowsIntoAWindow()
{
    EntryForm form(m_first, m_next);
    form.move(100, 100);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    ScriptedBoxes boxes;
    boxes.answer(QStringLiteral("开始录入"));
    get_mouse_positon();

    QCOMPARE(boxes.count(), 1);  // the confirmation only: no stop, no error
    const QStringList expected[2] = {{"钢笔", "A4", "支", "3", "2.5"}, {"墨水", "蓝色", "瓶", "12", "10"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            QCOMPARE(form.fields[r][c]->text(), expected[r][c]);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("原来的文字"));

    const QString shots = qEnvironmentVariable("TOLVEX_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath("x11_entry.png"));
}

void TstX11Entry::stopsWhenAnotherWindowTakesTheFocus()
{
    EntryForm form(m_first, m_next);
    form.move(100, 100);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Enter in the first name field brings up another window, which takes the focus.
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("另一个窗口"));
    other.move(100, 400);
    QObject::connect(form.fields[0][0], &QLineEdit::returnPressed, &other, [&other] {
        other.show();
        other.activateWindow();
    });

    ScriptedBoxes boxes;
    boxes.answer(QStringLiteral("开始录入"));
    get_mouse_positon();

    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("焦点")), qPrintable(boxes.last().text));
    QCOMPARE(form.fields[0][0]->text(), QStringLiteral("钢笔"));
    QCOMPARE(other.text(), QString());
    for (int c = 1; c < 5; ++c)
        QCOMPARE(form.fields[0][c]->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("原来的文字"));
}

QTEST_MAIN(TstX11Entry)
#include "tst_x11_entry.moc"
