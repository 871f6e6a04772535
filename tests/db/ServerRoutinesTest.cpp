// The small server routines, per user where the answer depends on who is connected.
#include "DbTest.h"

namespace {

// Both strings go to db.connect as they stand. They point to literals, so the tables below can
// copy a User freely.
struct User {
    const char* name;
    const char* password;
};
const User kAna{"ANA", "ana"}, kCarlos{"CARLOS", "carlos"}, kLucia{"LUCIA", "lucia"};

// Restrictions as the editing window reads them: 1 restricts, null or anything else does not.
struct RestrictionCase {
    // The three texts stand in the order of the columns in the select that reads them: insert,
    // update, delete.
    User user;
    const char* noInsert;
    const char* noUpdate;
    const char* noDelete;
};
const RestrictionCase kRestrictions[] = {
    {kAna, "0", "0", "1"},
    {kCarlos, "", "", ""},
    {kLucia, "1", "1", "1"},
};

struct CompanyCase {
    User user;
    double company;
    const char* expected;
};
// Ana's rows must agree with the list read at the end of CompanyPermission: allowed for 1 and 2,
// refused for 3 and 99, hence "1,2" there.
const CompanyCase kCompanies[] = {
    {kAna, 1, "1"},    {kAna, 2, "1"},   {kAna, 3, "0"},   {kAna, 99, "0"},
    {kCarlos, 3, "1"}, {kLucia, 1, "1"}, {kLucia, 2, "0"},
};

}  // namespace

TEST(Restrictions, AreThoseOfTheConnectedUser) {
    TestDatabase db(TestDatabase::Template::Demo);
    for (const auto& k : kRestrictions) {
        // The routines take no user argument, so each case needs a connection of its own. One
        // database serves all the cases because the test only reads.
        auto c = db.connect(k.user.name, k.user.password);
        auto r = run(c.get(), "select pkg_talix.get_no_insert(), pkg_talix.get_no_update(), pkg_talix.get_no_delete()");
        ASSERT_TRUE(r.ok) << r.error;
        const auto& row = r.rows.at(0);
        // A null column becomes "" here, so Carlos's empty strings accept null as well as an empty
        // text.
        EXPECT_EQ(row[0].value_or(""), k.noInsert) << k.user.name;
        EXPECT_EQ(row[1].value_or(""), k.noUpdate) << k.user.name;
        EXPECT_EQ(row[2].value_or(""), k.noDelete) << k.user.name;
    }
}

TEST(Restrictions, StayThoseOfTheLoginAfterSetRole) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("LUCIA", "lucia");
    // SET ROLE changes current_user and leaves session_user alone. A routine that went by
    // current_user would answer for talix_user here instead of LUCIA.
    ok(c.get(), "set role talix_user");
    EXPECT_EQ(value(c.get(), "select pkg_talix.get_no_update()"), "1");
    EXPECT_EQ(value(c.get(), "select talix.permissao_empresa($1)", {Param::number(1)}), "1");
}

TEST(CompanyPermission, ListsOnlyTheCompaniesOfTheUser) {
    TestDatabase db(TestDatabase::Template::Demo);
    for (const auto& k : kCompanies) {
        auto c = db.connect(k.user.name, k.user.password);
        EXPECT_EQ(value(c.get(), "select talix.permissao_empresa($1)", {Param::number(k.company)}), k.expected)
            << k.user.name << " company " << k.company;
    }
    auto ana = db.connect("ANA", "ana");
    // The routine is called with a column, once per row. The inner alias razao_social starts with
    // the padded code, ' 01 - ' before ' 02 - ', so the codes come out in numeric order as "1,2".
    EXPECT_EQ(value(ana.get(), R"(
        select string_agg(codigo_empresa::text, ',' order by razao_social) from (
        select codigo_empresa,
        to_char(codigo_empresa,'09')||' - '||razao_social razao_social
        from talix_fis.empresa
        where talix.permissao_empresa( empresa.codigo_empresa) = 1
        )x)"),
              "1,2");
}

TEST(AdditionalValuePermission, IsGrantedPerUserName) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    const std::pair<const char*, const char*> cases[] = {
        {"CARLOS", "1"}, {"carlos", "1"}, {"ANA", "0"}, {"LUCIA", "0"}, {"NOBODY", "0"}};
    // ANA stays connected throughout, so the answer has to come from the argument. "carlos" counts
    // like "CARLOS", and an unknown name gives "0" rather than null or an error.
    for (auto [user, expected] : cases)
        EXPECT_EQ(value(c.get(), "SELECT pkg_parametros.permite_vlr_adicional_frete($1) PERMITE_VLR_ADICIONAL_FRETE",
                        {Param::text(user)}),
                  expected)
            << user;
}

TEST(EmployeePermissions, AreReadByTheLoginName) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    const char* sql = "SELECT /*PRG #6759*/ PERMITE_DESFAZER_FRETE_GADO FROM TALIX_RH.FUNCIONARIO WHERE USERNAME = $1";
    EXPECT_EQ(value(c.get(), sql, {Param::text("CARLOS")}), "1");
    EXPECT_EQ(value(c.get(), sql, {Param::text("ANA")}), "0");
    // The rows themselves are read here: a missing employee gives no row, which differs from a row
    // holding "0".
    EXPECT_TRUE(run(c.get(), sql, {Param::text("NOBODY")}).rows.empty());
}

TEST(Alphanumeric, KeepsLettersAndDigitsOnly) {
    TestDatabase db;
    auto c = db.connect();
    // Letter case survives and the underscore goes, as "Ab-1_c!" to "Ab1c" shows; blanks go inside
    // the text as well as at its ends.
    const std::pair<const char*, const char*> cases[] = {
        {"12.345.678/0001-90", "12345678000190"},
        {" KLM 5678 ", "KLM5678"},
        {"Ab-1_c!", "Ab1c"},
        {"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(value(c.get(), "select talix.so_alfanumerico($1)", {Param::text(in)}), out) << in;
    // The raw cell is read because null must stay null, and a comparison of texts could not tell
    // it from the empty string of the last case.
    EXPECT_TRUE(run(c.get(), "select talix.so_alfanumerico(null)").rows.at(0).at(0) == std::nullopt);
}

TEST(FarmDistance, IsPerCompanyAndRoadKind) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    struct Case {
        double farm, company;
        const char* kind;
        const char* expected;  // "" for null
    };
    // Company and road kind both matter: farm 1 is 120 from company 1 and 230 from company 2 on
    // "A", but 15 from company 1 on "T". An unknown farm or pair gives null, not an error.
    const Case cases[] = {
        {1, 1, "A", "120"},  {1, 1, "T", "15"}, {1, 2, "A", "230"},
        {3, 1, "T", "60.5"}, {4, 1, "T", ""},  // no dirt-road distance registered
        {1, 3, "A", ""},     {999, 1, "A", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(value(c.get(), "select pkg_propriedade_rural_distanc.distancia_propriedade_rural($1, $2, $3)",
                        {Param::number(k.farm), Param::number(k.company), Param::text(k.kind)}),
                  k.expected)
            << "farm " << k.farm << " company " << k.company << " " << k.kind;
    // the receipt record passes columns, not parameters
    EXPECT_EQ(value(c.get(), R"(
        select pkg_propriedade_rural_distanc.DISTANCIA_PROPRIEDADE_RURAL(P.ID_PROPRIEDADE_RURAL, oc.codigo_empresa,'A')
          from talix_pec.propriedade_rural p, talix_pec.ordem_compra_gado oc
         where p.id_propriedade_rural = 2 and oc.id_ordem_compra_gado = 1009)"),
              "18");
}

TEST(Privileges, UsersWriteTheReceiptFreightButNotTheOrderDirectly) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    ok(c.get(), "update talix_pec.recebimento_gado set VALOR_PEDAGIO = coalesce($1, 0) where ID_RECEBIMENTO_GADO = $2",
       {Param::number(12.5), Param::number(7001)});
    // 42501 is PostgreSQL's insufficient_privilege. The update needs no where clause, since the
    // privilege is checked before a row is touched.
    auto order = run(c.get(), "update talix_pec.ordem_compra_gado set data_fechamento_frete = null");
    EXPECT_EQ(order.sqlstate, "42501") << "a user changed the freight state without the closing procedure";
    // The same table accepted the toll above: the grant goes by column, and the order's id is not
    // among the granted ones.
    auto key = run(
        c.get(), "update talix_pec.recebimento_gado set id_ordem_compra_gado = 1002 where id_recebimento_gado = 7001");
    EXPECT_EQ(key.sqlstate, "42501") << "a user moved a receipt to another order";
}
