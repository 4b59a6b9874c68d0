// tests/filters/chain/FilterChainPresetTest.cpp — chain presets: a chain with two nodes of one type
// comes back whole with every node's own settings, and a stored chain is outside input: unknown
// ids, ids without a filter and more than 20 filters never make more than 20 working nodes.
#include "ChainFilterTypes.h"
#include "filters/chain/FilterChain.h"
#include "filters/framework/FilterTypeTables.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

std::vector<int> NodeTypes(const CFilterChain& chain)
{
    std::vector<int> types;
    for (const CFilterGraphObject& node : chain.Nodes()) types.push_back(node.type);
    return types;
}

void WriteChainFile(CFilterChain& chain, const QString& name, const QByteArray& text)
{
    const QString path = chain.Store().GetPresetPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

int CannotCreateCount()
{
    int count = 0;
    for (const QString& text : TestMessages().Texts())
        count += text == LoadStringId(kStringCannotCreateFilter);
    return count;
}

}  // namespace

TEST(FilterChainPresets, TwoNodesOfOneTypeRoundTrip)
{
    CFilterChain saved;
    ASSERT_EQ(saved.InsertType(kLowPass), 1);
    ASSERT_EQ(saved.InsertType(kFileConversion), 2);
    ASSERT_EQ(saved.InsertType(kLowPass), 3);
    const COvFilter::FilterParams first = {1, 3000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const COvFilter::FilterParams second = {3, 800, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    saved.Node(1).filter->SetParams(first);
    saved.Node(3).filter->SetParams(second);
    ASSERT_EQ(saved.SaveChain("Two lows"), 1);

    const QString path = saved.Store().GetPresetPath("Two lows");
    QSettings ini(path, QSettings::IniFormat);
    EXPECT_TRUE(QFileInfo(path).absolutePath().endsWith("/Multifilter"));
    const QString section1 = saved.Node(1).filter->GetSectionName() + "_1";
    const QString section3 = saved.Node(3).filter->GetSectionName() + "_3";
    EXPECT_TRUE(ini.childGroups().contains(section1)) << ini.childGroups().join(",").toStdString();
    EXPECT_TRUE(ini.childGroups().contains(section3));

    CFilterChain loaded;
    ASSERT_EQ(loaded.LoadChain("two LOWS"), 0);  // names match ignoring case
    EXPECT_EQ(NodeTypes(loaded), NodeTypes(saved));
    EXPECT_EQ(loaded.Node(1).filter->GetParams()[1], 3000);
    EXPECT_EQ(loaded.Node(3).filter->GetParams()[1], 800);
    EXPECT_EQ(loaded.Node(3).filter->GetParams()[0], 3);
    EXPECT_EQ(loaded.CurrentName(), "two LOWS");
    // The nodes' own presets are untouched: their sections were only borrowed.
    EXPECT_EQ(loaded.Node(1).filter->GetSectionName(), saved.Node(1).filter->GetSectionName());
    EXPECT_EQ(loaded.Node(1).row, CatalogueRowOfType(kLowPass));
}

TEST(FilterChainPresets, AStoredChainIsOutsideInput)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::vector<int> types;  // the filter nodes made
        int refused;             // string 16 shown
    };
    const std::vector<int> twenty(20, kNotch);
    const Case cases[] = {
        {"ids without a filter and unknown ids",
         "[Multifilter]\nSet=3,5,16,32,19,999,28,-1,13\n",
         {kLowPass, kNotch},
         6},
        {"more than twenty filters", "[Multifilter]\nSet=" + QByteArray("13,").repeated(30) + "\n",
         twenty, 0},
        {"huge and negative numbers",
         "[Multifilter]\nSet=-2147483648,2147483647,x\n",
         {kFileConversion},
         1},  // "x" reads as 0, a File Conversion
        {"node sections of garbage",
         "[Multifilter]\nSet=19\n[LowPass_1]\nSet=,,,\xff\xfe,99999999999999\n",
         {kLowPass},
         0},
        {"no Set", "[Multifilter]\nOther=1\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMessages().Clear();
        CFilterChain chain;
        WriteChainFile(chain, "hostile", c.text);
        chain.LoadChain("hostile");
        std::vector<int> expected = {-1};
        expected.insert(expected.end(), c.types.begin(), c.types.end());
        expected.push_back(-2);
        EXPECT_EQ(NodeTypes(chain), expected);
        EXPECT_EQ(CannotCreateCount(), c.refused);
        EXPECT_LE(chain.FilterNodeCount(), CFilterChain::kMaxFilterNodes);
        // A full chain refuses a 21st node, and what loaded saves and loads back whole.
        if (chain.FilterNodeCount() == CFilterChain::kMaxFilterNodes) {
            EXPECT_EQ(chain.InsertType(kLowPass), -1);
        }
        ASSERT_EQ(chain.SaveChain("again"), 1);
        CFilterChain again;
        again.LoadChain("again");
        EXPECT_EQ(NodeTypes(again), expected);
    }
}
