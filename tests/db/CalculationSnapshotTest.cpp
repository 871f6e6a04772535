// The calculation breakdown kept with each priced save: the server adds it for the receipts users
// save, with their user and its time; they read their companies' and write none; not even the
// administrator rewrites one.
#include <set>

#include "DbTest.h"

namespace {

// Names neither user nor time, leaving both to the server. The cast lets the breakdown be passed
// as a text parameter.
const char* const kInsere =
    "insert into talix_pec.memoria_calculo_frete (id_recebimento_gado, memoria) values ($1, $2::jsonb)";

// Turns a server error into the sentence shown to the user, asked on the connection that was
// refused.
std::string mensagem(PGconn* c, const std::string& erro) {
    return value(c, "select pkg_erro.mensagem_erro($1)", {Param::text(erro)});
}

TEST(CalculationSnapshot, UsersSavesKeepTheirCompaniesBreakdownsAsThemselvesAndWriteNone) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto ana = db.connect("ANA", "ana");
    auto carlos = db.connect("CARLOS", "carlos");
    // Adding 10 to the freight of 813 gives 823, a priced save that must leave a breakdown.
    ok(ana.get(),
       "update talix_pec.recebimento_gado set valor_adicional_frete = 10, valor_frete = 823 "
       "where id_recebimento_gado = 7001");
    // Changes no price, so it must add no breakdown: 7019 appears below just once, under CARLOS.
    db.exec("update talix_pec.recebimento_gado set ctrc = 'CT-1', serie = '1' where id_recebimento_gado = 7019");
    ok(carlos.get(),
       "update talix_pec.recebimento_gado set valor_adicional_frete = 5, valor_frete = 125 "
       "where id_recebimento_gado = 7019");  // company 3
    EXPECT_EQ(db.scalar("select string_agg(id_recebimento_gado || ' ' || usuario || ' ' || "
                        "(data_gravacao between now() - interval '1 hour' and now()), ',' order by 1) "
                        "from talix_pec.memoria_calculo_frete"),
              "7001 ANA true,7019 CARLOS true");

    struct Leitor {
        PGconn* c;
        std::set<std::string> recebimentos;
    };
    // Both run the same query without a filter, so the difference comes from the server: ANA does
    // not see 7019, of company 3, while CARLOS sees both receipts.
    for (const Leitor& l : {Leitor{ana.get(), {"7001"}}, Leitor{carlos.get(), {"7001", "7019"}}}) {
        auto r = run(l.c, "select id_recebimento_gado from talix_pec.memoria_calculo_frete");
        ASSERT_TRUE(r.ok) << r.error;
        std::set<std::string> vistos;
        for (const auto& row : r.rows) vistos.insert(*row[0]);
        EXPECT_EQ(vistos, l.recebimentos) << "read by company";
    }

    auto lucia = db.connect("LUCIA", "lucia");  // may not update
    // params stays empty where the statement holds its values itself.
    struct Recusa {
        PGconn* c;
        std::string sql;
        std::vector<Param> params;
        const char* texto;
    };
    const char* semPermissao = "Usuário sem permissão para esta operação.";
    // ANA is refused a receipt of another company and also one of her own companies under the name
    // of CARLOS. Changing, deleting and truncating are refused even to users whose saves created
    // the rows.
    const Recusa recusas[] = {
        {ana.get(), kInsere, {Param::number(7019), Param::text("{}")}, semPermissao},
        {lucia.get(), kInsere, {Param::number(7001), Param::text("{}")}, semPermissao},
        {ana.get(),
         "insert into talix_pec.memoria_calculo_frete (id_recebimento_gado, memoria, usuario) "
         "values (7001, '{}', 'CARLOS')",
         {},
         semPermissao},
        {ana.get(), "update talix_pec.memoria_calculo_frete set memoria = '{}'", {}, semPermissao},
        {carlos.get(),
         "update talix_pec.memoria_calculo_frete set data_gravacao = now() - interval '1 day'",
         {},
         semPermissao},
        {carlos.get(), "delete from talix_pec.memoria_calculo_frete", {}, semPermissao},
        {ana.get(), "truncate talix_pec.memoria_calculo_frete", {}, semPermissao},
    };
    for (const Recusa& r : recusas) {
        auto res = run(r.c, r.sql, r.params);
        EXPECT_FALSE(res.ok) << r.sql;
        EXPECT_EQ(mensagem(r.c, res.error), r.texto) << r.sql;
    }

    // The administrator is stopped by a different rule from the users': the sentence says that a
    // stored breakdown cannot be altered or deleted, not that a permission is missing.
    auto admin = db.connect();
    for (const char* manutencao :
         {"update talix_pec.memoria_calculo_frete set memoria = '{}'", "delete from talix_pec.memoria_calculo_frete",
          "truncate talix_pec.memoria_calculo_frete"}) {
        auto res = run(admin.get(), manutencao);
        EXPECT_FALSE(res.ok) << manutencao;
        EXPECT_EQ(mensagem(admin.get(), res.error), "A memória de cálculo gravada não pode ser alterada nem excluída.")
            << manutencao;
    }
    // Both rows have survived the attempts above, none was added, and both are marked as
    // calculated by the server.
    EXPECT_EQ(db.scalar("select count(*) || ' ' || count(*) filter (where calculada_servidor) "
                        "from talix_pec.memoria_calculo_frete"),
              "2 2");
}

}  // namespace
