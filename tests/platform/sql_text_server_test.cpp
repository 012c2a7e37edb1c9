// The statement text as the server reads it: strings, dollar quotes, nested comments and array slices
// keep what they hold, and only the real parameters are bound.

#include "pg_test.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <gtest/gtest.h>

using namespace platform::db;
using station::test::demoUsers;
using station::test::ScratchDatabase;

namespace {

// Runs one statement holding all these forms on a real scratch database, so a colon or dollar
// misread by the parser surfaces as a server error or a wrong column value.
TEST(SqlTextOnTheServer, LexicalFormsReachTheServerIntact) {
    ScratchDatabase scratch;
    const auto user = demoUsers().front();
    Database database{QStringLiteral("Data_Base")};
    database.open(
        station::test::PrivateCluster::instance().userConnInfo(scratch.name(), user.name, user.password));

    Query q;
    q.add(R"(SELECT E'it\'s :x' AS escaped, $tag$ :x $$ it's $tag$ AS dollar, /* /* :x */ $1 :x */)");
    q.add("       CAST((ARRAY[10, 20, 30])[2:3] AS text) AS slice, (ARRAY[10, 20, 30])[:i] AS item,");
    // The space between the colons matters: a doubled colon collapses to one literal colon, which
    // would leave hi as a plain name instead of a parameter.
    q.add("       CAST((ARRAY[10, 20, 30])[:lo : :hi] AS text) AS bounded, -- :x $1");
    q.add("       CAST(:y AS text) AS y");
    EXPECT_EQ(q.paramNames(), QStringList({"I", "LO", "HI", "Y"}));
    q.setParam("i", 3);
    q.setParam("lo", 1);
    q.setParam("hi", 2);
    q.setParam("y", QString("ok"));
    q.open();
    EXPECT_EQ(q.field("escaped").asString(), "it's :x");
    EXPECT_EQ(q.field("dollar").asString(), " :x $$ it's ");
    EXPECT_EQ(q.field("slice").asString(), "{20,30}");
    EXPECT_EQ(q.field("item").asInteger(), 30);
    EXPECT_EQ(q.field("bounded").asString(), "{10,20}");
    EXPECT_EQ(q.field("y").asString(), "ok");

    Query positional;
    // Here $1 is statement text, not comment content as above, so it is refused.
    positional.add("SELECT $1 AS one");
    EXPECT_THROW(positional.open(), DbError);
}

} // namespace
