// The ERP's sequences hand out unique numbers to concurrent sessions (box numbers, box ids, pallets, ...):
// several stations drawing at once must never get the same value.

#include "pg_test.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace station::test;

namespace {

const char* const kSequences[] = {
    "orvex_pcp.sq_numero_caixa",
    "orvex_pcp.sq_lote_entrada",
    "orvex_pcp.sq_lote_entrada_lote_abate",
    "orvex_pcp.sq_pallet",
    "orvex_pcp.sq_controle_parada_producao",
    "orvex_pcp.sq_producao_automatica",
    "orvex_pcp.sq_arquivos_grf_impressao",
};

TEST(ErpSequences, ConcurrentSessionsDrawUniqueIncreasingValues) {
    ScratchDatabase database;
    const auto user = demoUsers().front();
    constexpr int kSessions = 6;
    constexpr int kDraws = 150;

    // drawn[session][sequence] = values in the order that session drew them
    std::vector<std::vector<std::vector<long long>>> drawn(
        kSessions, std::vector<std::vector<long long>>(std::size(kSequences)));
    std::vector<std::string> failures(kSessions);
    std::vector<std::thread> sessions;
    for (int s = 0; s < kSessions; ++s) {
        sessions.emplace_back([&, s] {
            try {
                // The station's users draw the numbers, so draw as one of them.
                PgConnection connection = database.connectAs(user.name, user.password);
                for (int i = 0; i < kDraws; ++i)
                    for (size_t q = 0; q < std::size(kSequences); ++q)
                        drawn[s][q].push_back(std::stoll(*connection.scalar(
                            "SELECT nextval($1::regclass) AS sequencial", {kSequences[q]})));
            } catch (const std::exception& e) {
                failures[s] = e.what();
            }
        });
    }
    for (auto& t : sessions)
        t.join();
    for (const auto& failure : failures)
        ASSERT_EQ(failure, "");

    for (size_t q = 0; q < std::size(kSequences); ++q) {
        std::set<long long> all;
        for (int s = 0; s < kSessions; ++s) {
            const auto& values = drawn[s][q];
            EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << kSequences[q];
            all.insert(values.begin(), values.end());
        }
        EXPECT_EQ(all.size(), size_t(kSessions * kDraws)) << kSequences[q] << " handed out a value twice";
    }
}

TEST(ErpSequences, NextValueFollowsTheHighestDemonstrationKey) {
    // The demonstration data sets each sequence past the keys it inserted, so the first box, pallet or
    // stop a tester records does not collide with a demonstration row.
    ScratchDatabase database;
    PgConnection admin = database.connectAsAdmin();
    const struct {
        const char* sequence;
        const char* table;
        const char* key;
    } cases[] = {
        {.sequence = "orvex_pcp.sq_lote_entrada",
         .table = "orvex_pcp.lote_entrada",
         .key = "id_lote_entrada"},
        {.sequence = "orvex_pcp.sq_pallet", .table = "orvex_pcp.pallet", .key = "id_pallet"},
        {.sequence = "orvex_pcp.sq_controle_parada_producao",
         .table = "orvex_pcp.controle_parada_producao",
         .key = "id_controle_parada_producao"},
        {.sequence = "orvex_pcp.sq_lote_entrada_lote_abate",
         .table = "orvex_pcp.lote_entrada_lote_abate",
         .key = "id_lote_entrada_lote_abate"},
    };
    for (const auto& c : cases) {
        const long long highest = std::stoll(
            admin.scalar(std::string("SELECT coalesce(max(") + c.key + "), 0) FROM " + c.table).value());
        const long long next = std::stoll(admin.scalar("SELECT nextval($1::regclass)", {c.sequence}).value());
        EXPECT_GT(next, highest) << c.sequence;
    }
}

} // namespace
