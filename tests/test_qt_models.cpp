// The desktop's table model over the document list: the rows, columns and titles it gives the
// table, the highlighted row, and the sort that each column's header shows after the list sorts.
// And the program's icon as the desktop takes it from the resources.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <QApplication>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/CCeDocList.h"
#include "afx/CListCtrl.h"
#include "afx/CQtDocListModel.h"
#include "afx/CQtListModel.h"
#include "afx/CQtWindowSystem.h"
#include "res/Resource.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CTestSession.h"

namespace {

// The model reads the palette: a Qt application with no display.
void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "test_qt_models";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// A file of nBytes bytes, last changed `age` seconds ago.
void MakeFile(const CTestSession& s, const std::string& name, size_t nBytes, int age) {
    const std::string path = s.PathOf(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CFileBytes::Write(path, Bytes(nBytes, 0));
    struct timeval times[2] = {};
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= age;
    times[1] = times[0];
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

QString Cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString();
}

QString Rows(const QAbstractItemModel& model) {
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r) names << Cell(model, r, 0);
    return names.join(QLatin1Char(' '));
}

class DocListModel : public testing::Test {
protected:
    void SetUp() override {
        EnsureQtApplication();
        MakeFile(s, "Cedar.tx", 100, 2000);
        MakeFile(s, "Sub/Apple.tx", 10, 10);
        MakeFile(s, "Big.tx", 5000, 4000);
    }
    CTestSession s;
};

}  // namespace

TEST_F(DocListModel, GivesEachFileARowWithItsNameFolderDateAndSize) {
    s.Call([&] {
        const CCeDocList& list = *s.DocList();
        CQtDocListModel model(list);
        model.Refresh();
        ASSERT_EQ(model.rowCount(), 3);
        ASSERT_EQ(model.columnCount(), 4);
        EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);  // a table: no row has rows below it
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c) titles << model.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles.join(QLatin1Char(',')), QStringLiteral("Name,Folder,Date,Size"));
        EXPECT_EQ(Rows(model), QStringLiteral("Apple Big Cedar"));
        EXPECT_EQ(Cell(model, 0, 1), QStringLiteral("/Sub"));
        EXPECT_EQ(Cell(model, 1, 1), QStringLiteral("/"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$")).match(Cell(model, 0, 2)).hasMatch())
            << Cell(model, 0, 2).toStdString();
        EXPECT_EQ(Cell(model, 0, 3), QStringLiteral("10 B"));
        EXPECT_EQ(Cell(model, 1, 3), QStringLiteral("4.9 KB"));
        EXPECT_EQ(Cell(model, 0, 0, Qt::ToolTipRole).toStdString(), s.PathOf("Sub/Apple.tx"));
        // Sizes stand right, names left.
        EXPECT_TRUE(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
        // Past the rows and columns there is nothing.
        EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
        EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
        EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    });
    EXPECT_EQ(s.Run(), 0);
}

// The filter changes the rows' number (a reset of the views), the sort only their order (a change
// of the cells); either way the table reads the rows afresh.
TEST_F(DocListModel, FollowsTheFilterAndTheSortOfTheList) {
    s.Call([&] {
        CCeDocList& list = *s.DocList();
        CQtDocListModel model(list);
        model.Refresh();
        int resets = 0, changes = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
        list.SetFilterText(u"e");
        model.Refresh();
        EXPECT_EQ(Rows(model), QStringLiteral("Apple Cedar"));
        EXPECT_EQ(resets, 1);
        list.SortBy(CCeDocList::sortSize);
        model.Refresh();
        EXPECT_EQ(Rows(model), QStringLiteral("Cedar Apple"));
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(changes, 1);
        list.SetFilterText(u"nothing holds this");
        model.Refresh();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    });
    EXPECT_EQ(s.Run(), 0);
}

TEST_F(DocListModel, HighlightsTheListsSelectedRowAlone) {
    auto highlighted = [](const QAbstractItemModel& model) {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.data(model.index(r, 2), Qt::BackgroundRole).isValid()) rows << Cell(model, r, 0);
        return rows.join(QLatin1Char(' '));
    };
    s.Call([&] {
        CQtDocListModel model(*s.DocList());
        model.Refresh();
        EXPECT_EQ(highlighted(model), QStringLiteral("Apple"));
    });
    s.Key(AfxKey::Down).Key(AfxKey::Down);
    s.Call([&] {
        CQtDocListModel model(*s.DocList());
        model.Refresh();
        EXPECT_EQ(highlighted(model), QStringLiteral("Cedar"));
    });
    EXPECT_EQ(s.Run(), 0);
}

// A click on a column's title sorts the list by that column's key (the same column again turns
// the order round); the header then marks that column, its arrow the way the values run.
TEST_F(DocListModel, MarksTheColumnThatEachSortOfTheListSortsBy) {
    const struct {
        std::vector<CCeDocList::SortKey> clicks;
        int nColumn;
        Qt::SortOrder order;
        const char* rows;
    } cases[] = {
        {{}, 0, Qt::AscendingOrder, "Apple Big Cedar"},
        {{CCeDocList::sortName}, 0, Qt::DescendingOrder, "Cedar Big Apple"},
        {{CCeDocList::sortFolder}, 1, Qt::AscendingOrder, "Big Cedar Apple"},
        {{CCeDocList::sortDate}, 2, Qt::DescendingOrder, "Apple Cedar Big"},
        {{CCeDocList::sortDate, CCeDocList::sortDate}, 2, Qt::AscendingOrder, "Big Cedar Apple"},
        {{CCeDocList::sortSize}, 3, Qt::DescendingOrder, "Big Cedar Apple"},
        {{CCeDocList::sortSize, CCeDocList::sortName}, 0, Qt::AscendingOrder, "Apple Big Cedar"},
    };
    for (const auto& c : cases) {
        s.Call([&] {
            CCeDocList& list = *s.DocList();
            while (list.GetSortKey() != CCeDocList::sortName || list.IsSortReversed()) list.SortBy(CCeDocList::sortName);
            for (CCeDocList::SortKey key : c.clicks) list.SortBy(key);
            CQtDocListModel model(list);
            model.Refresh();
            SCOPED_TRACE(c.rows);
            EXPECT_EQ(model.GetSortColumn(), c.nColumn);
            EXPECT_EQ(model.GetSortOrder(), c.order);
            EXPECT_EQ(Rows(model).toStdString(), c.rows);
        });
    }
    EXPECT_EQ(s.Run(), 0);
}

// Each size of the icon is the PNG file of that size, byte for byte; no other resource has images.
TEST(ProgramIcon, ReachesTheDesktopInEverySizeOfItsPngFiles) {
    EnsureQtApplication();
    std::vector<int> sizes;
    for (const AFX_ICON_IMAGE& image : AfxGetResources().icons) {
        EXPECT_EQ(image.nID, IDR_MAINFRAME);
        const QImage decoded = QImage::fromData(image.png.data(), static_cast<int>(image.png.size()), "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.width(), decoded.height());
        sizes.push_back(decoded.width());
        const std::string file = std::string(TALLIVEX_SOURCE_DIR) + "/res/icons/tallivex-" + std::to_string(decoded.width()) + ".png";
        EXPECT_EQ(Bytes(image.png.begin(), image.png.end()), CFileBytes::Read(file)) << file;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
    const QIcon icon = CQtWindowSystem::LoadIcon(IDR_MAINFRAME);
    EXPECT_EQ(icon.availableSizes().size(), 8);
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
    EXPECT_TRUE(CQtWindowSystem::LoadIcon(IDM_DOCLIST).isNull());
}

// The list control's table stands each column's texts and title as the column's format says, and
// nothing else: the program's columns, all inserted left, show left in the window too.
TEST(ListModel, AlignsEachColumnAsItsFormatSays) {
    EnsureQtApplication();
    CListCtrl list;
    const int formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER, LVCFMT_LEFT};
    for (int col = 0; col < 4; ++col) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | (col < 3 ? LVCF_FMT : 0);
        column.fmt = formats[col];
        column.cx = 60;
        column.pszText = u"T";
        list.InsertColumn(col, &column);
    }
    list.InsertItem(0, u"a");
    CQtListModel model(list);
    model.Refresh();
    const Qt::Alignment want[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        const auto cell = model.data(model.index(0, col), Qt::TextAlignmentRole).value<Qt::Alignment>();
        const auto title = model.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(cell & Qt::AlignHorizontal_Mask, want[col]);
        EXPECT_EQ(title & Qt::AlignHorizontal_Mask, want[col]);
    }
}
