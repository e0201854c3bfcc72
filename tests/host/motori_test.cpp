// The classic dialect gives the same rows on every engine: codes without
// regard to case, Nulls first ascending, signed numbers, days and TOP.

#include <gtest/gtest.h>

#include <thread>

#include "host/connessione.h"
#include "support/testdb.h"
#include "values/error.h"

using namespace incassi;
using incassi::test::TestDb;

namespace {

QStringList Colonna(TestDb& t, const QString& sql) {
    QStringList out;
    for (const auto& r : t.db().query(sql).rows)
        out << (r[0].isNull() ? QStringLiteral("-") : r[0].toString());
    return out;
}

TEST(Motori, TheSameRowsOnEveryEngine) {
    TestDb t;
    t.createDocumentTables();
    t.run(
        {"INSERT INTO NoteTeste (id, CodLocale, CodCausale, DataRegistrazione, idOnda, "
         "Descrizione) VALUES (1, 'L001', 'INC', '2026-03-01', -2, 'Bar Sport'), "
         "(2, 'l002', 'inc', '2026-03-04', 5, NULL), (3, NULL, 'ACC', '2026-02-28', 0, "
         "'bar centrale'), (4, 'M01', 'Inc', '2026-03-05', -7, 'Osteria')"});
    const struct {
        const char* sql;
        const char* righe;
    } casi[] = {
        {"select id from NoteTeste where CodLocale='l001'", "1"},
        {"select id from NoteTeste where codlocale in ('L002', 'm01') order by id", "2,4"},
        {"select id from NoteTeste where Descrizione like 'BAR%' order by id", "1,3"},
        {"select id from NoteTeste where CodCausale='INC' order by id", "1,2,4"},
        {"select CodLocale from NoteTeste order by CodLocale", "-,L001,l002,M01"},
        {"select CodLocale from NoteTeste order by CodLocale desc", "M01,l002,L001,-"},
        {"select id from NoteTeste where idOnda < -1 order by idOnda", "4,1"},
        {"select id from NoteTeste where idOnda = -2", "1"},
        {"select id from NoteTeste where DataRegistrazione >= #2026-03-04# order by id", "2,4"},
        {"select top 2 id from NoteTeste order by DataRegistrazione desc", "4,2"},
        {"select count(*) from NoteTeste where CodLocale & '-' & CodCausale = 'L001-INC'", "1"},
        {"select ucase(CodLocale) from NoteTeste where id=2", "L002"},
        {"select len(Descrizione) from NoteTeste where id=1", "9"},
        {"select nz(Descrizione, 'nessuna') from NoteTeste where id=2", "nessuna"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(Colonna(t, QString::fromUtf8(c.sql)).join(u','), QString::fromUtf8(c.righe))
            << c.sql;
    }
}

TEST(Motori, ResultsKeepTheDeclaredSpellingOfNames) {
    TestDb t;
    t.createDocumentTables();
    t.run({"INSERT INTO NoteTeste (id, CodLocale) VALUES (1, 'L001')"});
    const QueryResult r = t.db().query("select codlocale, CodCausale as Causale, * from NoteTeste");
    ASSERT_GE(r.columns.size(), 3u);
    EXPECT_EQ(r.columns[0].name, "CodLocale");
    EXPECT_EQ(r.columns[1].name, "Causale");
    EXPECT_EQ(r.columns[2].name, "id");
    EXPECT_EQ(r.columns[3].name, "CodLocale");
    EXPECT_EQ(t.db().column("NoteTeste", "codlocale")->maxLength, 20);
}

TEST(Motori, AddressesWithoutPasswordOnly) {
    const struct {
        const char* indirizzo;
        bool valido;
    } casi[] = {
        {"postgresql://anna@server:5433/incassi", true},
        {"postgresql://anna@server/incassi?sslmode=require", true},
        {"postgresql://anna:segreta@server/incassi", false},
        {"postgresql://anna@server/incassi?password=segreta", false},
        {"postgresql://server/incassi", false},
        {"postgresql://anna@server/", false},
        {"postgresql://anna@server/incassi?opt=a;b", false},
    };
    for (const auto& c : casi) {
        if (c.valido) {
            EXPECT_NO_THROW(LeggiIndirizzoPg(QString::fromUtf8(c.indirizzo))) << c.indirizzo;
        } else {
            EXPECT_THROW(LeggiIndirizzoPg(QString::fromUtf8(c.indirizzo)), Errore) << c.indirizzo;
        }
    }
    const auto a = LeggiIndirizzoPg("postgresql://anna@server:5433/incassi");
    EXPECT_EQ(a.mostrato(), "postgresql://anna@server:5433/incassi");
    EXPECT_TRUE(IndirizzoPostgres("PostgreSQL://x@y/z"));
    EXPECT_FALSE(IndirizzoPostgres("/tmp/incassi.sqlite"));
}

}  // namespace

namespace {

TEST(Motori, ALostConnectionIsSaidAndTheNextCommandReconnects) {
    if (!test::SuPostgres()) GTEST_SKIP() << "una connessione a un server";
    TestDb t;
    t.createDocumentTables();
    t.run({"INSERT INTO NoteTeste (id, CodLocale) VALUES (1, 'L001')"});
    // A statement the connection has prepared already, then lost with it.
    EXPECT_EQ(t.scalar("select CodLocale from NoteTeste where id=1").toString(), "L001");
    const qint64 pid = t.db().queryNative("SELECT pg_backend_pid()", {}).scalar().toLongLong();
    auto altra = t.altraConnessione();
    altra->queryNative("SELECT pg_terminate_backend(?)", {pid});
    try {
        t.scalar("select CodLocale from NoteTeste where id=1");
        ADD_FAILURE() << "nessun errore";
    } catch (const Errore& e) {
        EXPECT_TRUE(e.testo().startsWith("Collegamento al database")) << e.what();
    }
    EXPECT_EQ(t.scalar("select CodLocale from NoteTeste where id=1").toString(), "L001");
}

}  // namespace

namespace {

// Two workstations, each its own connection and thread, read a number and
// write it back one higher, round after round: every writing transaction
// waits for the other, so no update is lost and no number is given twice.
TEST(Motori, TwoConnectionsNeverLoseAnUpdate) {
    TestDb t;
    t.run({"CREATE TABLE Numeratore (id INTEGER PRIMARY KEY, ultimo INTEGER)",
           "CREATE TABLE Documenti (id INTEGER PRIMARY KEY, numero INTEGER)",
           "CREATE UNIQUE INDEX Documenti_numero ON Documenti (numero)",
           "INSERT INTO Numeratore (id, ultimo) VALUES (1, 0)"});
    constexpr int kGiri = 150;
    auto postazione = [&](QString& errore) {
        try {
            auto db = t.altraConnessione();
            for (int i = 0; i < kGiri; ++i) {
                Transazione tr(*db);
                const qlonglong n =
                    db->query("select ultimo from Numeratore where id=1").scalar().toLongLong() + 1;
                db->execute(QStringLiteral("update Numeratore set ultimo=%1 where id=1").arg(n));
                db->execute(QStringLiteral("insert into Documenti (numero) values (%1)").arg(n));
                tr.commit();
            }
        } catch (const Errore& e) {
            errore = e.testo();
        }
    };
    QString erroreA, erroreB;
    std::thread a(postazione, std::ref(erroreA)), b(postazione, std::ref(erroreB));
    a.join();
    b.join();
    EXPECT_EQ(erroreA, "");
    EXPECT_EQ(erroreB, "");
    EXPECT_EQ(t.scalar("select ultimo from Numeratore").toInt(), 2 * kGiri);
    EXPECT_EQ(t.scalar("select count(*) from Documenti").toInt(), 2 * kGiri);
    EXPECT_EQ(t.scalar("select max(numero) from Documenti").toInt(), 2 * kGiri);
}

}  // namespace
