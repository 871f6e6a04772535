// Reading a 100 000-row, 20-column result through TQuery against plain libpq, in one run.
// Reports time per full read of both, the memory each holds for the rows, and the ratios.
// Run with the libpq environment naming a database where a temporary table may be created.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

namespace {

// Both benchmarks run the same select over one shared connection, add up every number and date,
// and count the text characters, so they differ only in how the values are reached. Each leaves
// its heap growth in a counter named held_bytes. The reporter at the end gathers time and counter
// by function name while the runs come in, and divides them once all are done.
constexpr int kRows = 100000;
// These counts also fix the column order: numerics at 0 to 11, texts at 12 to 17, dates at 18 and
// 19. The table's SQL and both reading loops rely on it.
constexpr int kFloatCols = 12, kTextCols = 6, kDateCols = 2;
constexpr const char* kSelect = "select * from bench_rows";

PGconn* Connection() {
    // Built on the first call only. The table is temporary and lives as long as this session, so
    // both benchmarks must read through this same connection.
    static PGconn* conn = [] {
        PGconn* c = PQconnectdb("");
        if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
        // Column n1 is g * 2.37, so row 100 holds 237.00 there.
        std::string sql = "create temp table bench_rows as select ";
        for (int i = 0; i < kFloatCols; ++i)
            sql += "(g * " + std::to_string(i + 1) + ".37)::numeric as n" + std::to_string(i) + ", ";
        for (int i = 0; i < kTextCols; ++i)
            sql += "'Fazenda ' || g || ' lote " + std::to_string(i) + "' as t" + std::to_string(i) + ", ";
        for (int i = 0; i < kDateCols; ++i)
            sql += "timestamp '2024-01-01' + g * interval '37 minutes' as d" + std::to_string(i) +
                   (i + 1 < kDateCols ? ", " : " ");
        sql += "from generate_series(1, " + std::to_string(kRows) + ") g";
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) throw std::runtime_error(PQresultErrorMessage(r));
        PQclear(r);
        return c;
    }();
    return conn;
}

// Large blocks are mapped outside the malloc arenas and counted apart in hblkhd, so both figures
// are needed.
size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// The baseline reads timestamps with the least work that still yields a day count.
int Digits(const char* p, int count) {
    int v = 0;
    for (int i = 0; i < count; ++i) v = v * 10 + (p[i] - '0');
    return v;
}

// Fields are taken by position from text such as "2024-01-01 00:37:00", with no check; another
// date style would give wrong numbers. A fraction of a second is ignored.
double DaysOf(const char* ts) {
    int y = Digits(ts, 4), m = Digits(ts + 5, 2), d = Digits(ts + 8, 2);
    const int h = Digits(ts + 11, 2), n = Digits(ts + 14, 2), s = Digits(ts + 17, 2);
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end.
    y -= m <= 2;
    const int era = y / 400, yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Day 0 is 1899-12-30. For 2024-01-01, era 5 and doe 8706 give 45292, and 00:37:00 adds 2220 /
    // 86400.
    return era * 146097.0 + doe - 719468 + 25569 + (h * 3600 + n * 60 + s) / 86400.0;
}

void PlainLibpq(benchmark::State& state) {
    PGconn* conn = Connection();
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        PGresult* r = PQexecParams(conn, kSelect, 0, nullptr, nullptr, nullptr, nullptr, 0);
        // Taken while the result is alive and before any value is read; the last iteration's
        // figure is the one reported.
        held = HeapInUse() - before;
        double sum = 0;
        size_t chars = 0;
        const int rows = PQntuples(r);
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < kFloatCols; ++c) sum += std::strtod(PQgetvalue(r, row, c), nullptr);
            for (int c = kFloatCols; c < kFloatCols + kTextCols; ++c)
                chars += std::string(PQgetvalue(r, row, c), static_cast<size_t>(PQgetlength(r, row, c))).size();
            for (int c = kFloatCols + kTextCols; c < kFloatCols + kTextCols + kDateCols; ++c)
                sum += DaysOf(PQgetvalue(r, row, c));
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        PQclear(r);
    }
    state.counters["held_bytes"] = static_cast<double>(held);
}

void DataAccessLayer(benchmark::State& state) {
    PGconn* conn = Connection();
    TDatabase database;
    // The query below is given this same name; nothing else here ties it to the adopted
    // connection.
    database.SetDatabaseName("Bench_Base");
    database.AdoptHandle(conn);
    TQuery q("Bench_Base");
    q.SQL().Add(kSelect);
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        q.Open();
        held = HeapInUse() - before;
        double sum = 0;
        size_t chars = 0;
        // Sized by the constants but filled by FieldCount, so the table must not have more columns
        // than they add up to.
        TField* fields[kFloatCols + kTextCols + kDateCols];
        for (int c = 0; c < q.FieldCount(); ++c) fields[c] = q.Fields(c);
        for (q.First(); !q.Eof(); q.Next()) {
            for (int c = 0; c < kFloatCols; ++c) sum += fields[c]->AsFloat();
            for (int c = kFloatCols; c < kFloatCols + kTextCols; ++c) chars += fields[c]->AsString().size();
            for (int c = kFloatCols + kTextCols; c < kFloatCols + kTextCols + kDateCols; ++c)
                sum += fields[c]->AsDateTime();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        // Inside the timed loop, as PQclear is in the baseline, so releasing the rows counts for
        // both.
        q.Close();
    }
    state.counters["held_bytes"] = static_cast<double>(held);
}

BENCHMARK(PlainLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DataAccessLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints the ratios of the layer to the baseline after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // The time is in the run's own unit; the ratio holds because both benchmarks are
            // registered in milliseconds.
            times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            auto it = run.counters.find("held_bytes");
            if (it != run.counters.end()) bytes_[run.run_name.function_name] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // A filter on the command line can leave either benchmark out, and then there is no time
        // ratio to print.
        if (times_.count("PlainLibpq") && times_.count("DataAccessLayer"))
            std::printf("time ratio TQuery / libpq: %.2f (goal <= 1.5)\n",
                        times_["DataAccessLayer"] / times_["PlainLibpq"]);
        // A missing baseline reads as 0 here, which also avoids dividing by zero.
        if (bytes_["PlainLibpq"] > 0)
            std::printf("memory ratio TQuery / raw result: %.2f (goal <= 2.0)\n",
                        bytes_["DataAccessLayer"] / bytes_["PlainLibpq"]);
    }

private:
    std::map<std::string, double> times_, bytes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
