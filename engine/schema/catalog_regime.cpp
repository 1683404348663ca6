// The other tables of the steady-state and short-circuit models.

#include "engine/schema/catalog_tables.h"
#include "engine/schema/column_builder.h"

namespace velto::engine::schema {
namespace {

// Describes as data the tables of loads, areas and their groupings, curves, devices, calculation
// settings, automation and asymmetries. Each function builds its specs from the column helpers and
// returns them by value, with no state shared between calls. The tables are tied together only by
// names: keys repeat column names and ref() strings name a table and column, so a rename must be
// followed through by hand. This column and the temperature one are functions because several
// area-like tables repeat them and must agree on name, title and unit.
ColumnDef set_pop() { return real("set_pop", "P_потр зад", "Заданное потребление, МВт"); }
// Shared by area, area2 and darea. The value 0 means that no temperature is given, so code that
// reads the column has to test for it before using it as degrees.
ColumnDef temperature() { return real("Tc", "T", "Расчётная температура, °C (0: не задана)").prec(1); }

}  // namespace

// Keyed by the load's own number and not by its node, so several rows can name one node, with
// NodeDose giving the share of each.
TableSpec load_table() {
  return {"Load", "Нагрузки", "Num", {
      integer("Num", "Номер", "Номер нагрузки"),
      integer("Node", "Узел", "Номер узла").ref(kNodeRef),
      real("P", "P", "Активная мощность, МВт"),
      real("Q", "Q", "Реактивная мощность, Мвар"),
      flag("sta", "S", "Состояние"),
      flag("sel", "O", "Отметка"),
      text("Name", "Название", "Название нагрузки"),
      real("pExpected", "P ожид", "Ожидаемая мощность, МВт"),
      integer("nsx", "СХН", "Номер характеристики нагрузки"),
      real("tg", "tg", "Коэффициент реактивной мощности"),
      real("Pmin", "P_min", "Наименьшая мощность, МВт"),
      real("Pmax", "P_max", "Наибольшая мощность, МВт"),
      integer("Const", "Пост.", "Признак неизменной нагрузки"),
      integer("TPO", "ТПО", "Номер территориального подразделения"),
      text("Consumer", "Потребитель", "Потребитель"),
      real("NodeDose", "Доля", "Доля нагрузки узла"),
      real("Qmin", "Q_min", "Наименьшая реактивная мощность, Мвар"),
      real("Qmax", "Q_max", "Наибольшая реактивная мощность, Мвар"),
  }};
}

// The area's no points to the key of darea, which makes the two tables a hierarchy. Mind the sign
// of shq_line: a value of -12 means that the lines generate 12 Mvar.
TableSpec area_table() {
  return {"area", "Районы", "na", {
      integer("na", "Номер", "Номер района"),
      text("name", "Название", "Название района"),
      integer("no", "Объед.", "Номер объединения").ref("darea.no"),
      temperature(),
      real("pg_max", "P_г max", "Наибольшая генерация, МВт"),
      real("pg_min", "P_г min", "Наименьшая генерация, МВт"),
      flag("sel", "O", "Отметка"),
      flag("sta", "S", "Состояние"),
      real("pop", "P_потр", "Потребление: нагрузка, потери и шунты, МВт"),
      set_pop(),
      real("qn", "Q_н", "Реактивная нагрузка, Мвар"),
      real("dq_line", "dQ ЛЭП", "Потери реактивной мощности в линиях, Мвар"),
      real("dq_tran", "dQ тр", "Потери реактивной мощности в трансформаторах, Мвар"),
      real("shq_tran", "Q_х тр", "Реактивная мощность намагничивания трансформаторов, Мвар"),
      real("shq_line", "Q_зар ЛЭП", "Зарядная мощность линий, Мвар (меньше 0: генерация)"),
  }};
}

// The key is found by name and not by place: npa is the second column here, after the mark.
TableSpec area2_table() {
  return {"area2", "Территории", "npa", {
      flag("sel", "O", "Отметка"),
      integer("npa", "Номер", "Номер территории"),
      text("name", "Название", "Название территории"),
      temperature(),
      real("pop", "P_потр", "Потребление, МВт"),
      set_pop(),
  }};
}

// Consumption is called pp here but pop in area, area2 and ngroup, so a lookup by one name doesn't
// serve all four.
TableSpec darea_table() {
  return {"darea", "Объединения", "no", {
      integer("no", "Номер", "Номер объединения"),
      text("name", "Название", "Название объединения"),
      temperature(),
      flag("sel", "O", "Отметка"),
      real("pp", "P_потр", "Потребление районов объединения, МВт"),
      set_pop(),
  }};
}

// Takes set_pop() like the area tables but has no temperature column.
TableSpec ngroup_table() {
  return {"ngroup", "Нагрузочные группы", "nga", {
      integer("nga", "Номер", "Номер нагрузочной группы"),
      text("name", "Название", "Название группы"),
      flag("sel", "O", "Отметка"),
      real("pop", "P_потр", "Потребление, МВт"),
      set_pop(),
  }};
}

// A row is one point, so a curve is the set of rows that share a Num. Idop is a percentage of the
// base current: 90 on a base of 600 A allows 540 A.
std::vector<TableSpec> curve_tables() {
  return {
      {"graphik2", "PQ-диаграммы", "", {
          integer("Num", "Номер", "Номер диаграммы"),
          real("P", "P", "Активная мощность, МВт"),
          real("Qmin", "Q_min", "Наименьшая реактивная мощность, Мвар"),
          real("Qmax", "Q_max", "Наибольшая реактивная мощность, Мвар"),
      }},
      {"graphikIT", "Зависимости тока от температуры", "", {
          integer("Num", "Номер", "Номер зависимости"),
          real("Tc", "T", "Температура, °C").prec(1),
          real("Idop", "I_доп, %", "Допустимый ток в процентах от базового").prec(1),
          text("Name", "Название", "Название зависимости"),
      }},
  };
}

std::vector<TableSpec> device_tables() {
  // The layout common to USHR and FACTS, which differ in the name of the reactance column and in
  // whether a separate regulated node follows the connection node. The strings are taken by value
  // so that they can be moved into the spec.
  auto regulated = [](std::string name, std::string description, std::string reactance, std::string reactance_title,
                      bool second_node) {
    std::vector<ColumnDef> c = {
        integer("Id", "Номер", "Номер устройства"),
        flag("sta", "S", "Состояние"),
        text("Name", "Название", "Название устройства"),
        integer("NodeId", "Узел", "Узел подключения").ref(kNodeRef),
    };
    // Goes in before the rest, at index 4, and so shifts each later column by one: the reactance
    // is at index 12 without it and at 13 with it.
    if (second_node) c.push_back(integer("NodeIdQ", "Узел Q", "Узел регулирования").ref(kNodeRef));
    const std::vector<ColumnDef> rest = {
        real("Snom", "S_ном", "Номинальная мощность, МВА"),
        real("Unom", "U_ном", "Номинальное напряжение, кВ"),
        integer("Type", "Тип", "Тип устройства"),
        integer("tref1", "Тип уст. 1", "Вид первой уставки"),
        real("Ref1", "Уставка 1", "Первая уставка"),
        integer("izm", "Изм.", "Измеряемая величина"),
        real("Min", "Min", "Нижний предел"),
        real("Max", "Max", "Верхний предел"),
        real(std::move(reactance), std::move(reactance_title), "Параметр устройства"),
        integer("mode", "Режим", "Режим работы"),
        integer("tref2", "Тип уст. 2", "Вид второй уставки"),
        real("Ref2", "Уставка 2", "Вторая уставка"),
        integer("DCnode", "Узел ПТ", "Узел постоянного тока"),
    };
    // Gives 4 + 13 = 17 columns, or 18 with the second node.
    c.insert(c.end(), rest.begin(), rest.end());
    // c is moved explicitly: as a part of the returned spec and not the returned object itself, it
    // would otherwise be copied.
    return TableSpec{std::move(name), std::move(description), "Id", std::move(c)};
  };
  std::vector<TableSpec> out;
  // Without the second node there are 4 common columns and 8 from Snom to Max before Xsh, so index
  // 12 is the place just ahead of it. That offset must follow any column added or removed earlier
  // in regulated().
  out.push_back(regulated("USHR", "Управляемые шунтирующие реакторы", "Xsh", "X_ш", false));
  // The USHR keeps a statism factor before its reactance.
  out.back().columns.insert(out.back().columns.begin() + 12, real("Kct", "K_ст", "Коэффициент статизма"));
  // Written out in full, since a reactor has up to three nodes and conductances in place of
  // setpoints. B is in µS: 1000 at 500 kV comes to 250 Mvar.
  out.push_back({"Reactors", "Реакторы", "Id", {
      integer("Id", "Номер", "Номер реактора"),
      text("Name", "Название", "Название реактора"),
      flag("sta", "S", "Состояние"),
      integer("Id1", "Узел 1", "Узел подключения").ref(kNodeRef),
      integer("Id2", "Узел 2", "Второй узел").ref(kNodeRef),
      integer("Id3", "Узел 3", "Третий узел"),
      real("G", "G", "Активная проводимость, мкСм"),
      real("B", "B", "Реактивная проводимость, мкСм"),
      integer("tip", "Тип", "Тип реактора"),
      integer("Pr_vikl", "Выкл.", "Признак выключателя"),
      integer("Pr_izm", "Изм.", "Признак измерения"),
      real("Qnom", "Q_ном", "Номинальная мощность, Мвар"),
      real("Pnom", "P_ном", "Номинальные потери, МВт"),
      real("Unom", "U_ном", "Номинальное напряжение, кВ"),
  }});
  out.push_back(regulated("FACTS", "Устройства FACTS", "Xl", "X_l", true));
  return out;
}

// The defaults are typed to match their columns, a double for the real one and an explicit
// std::int64_t for the integer one. With neb_p at 1.0 a mismatch of 0.8 MW is within the tolerance
// and 1.2 is not.
std::vector<TableSpec> setting_tables() {
  return {
      {"com_regim", "Параметры расчёта режима", "", {
          real("neb_p", "Точность", "Допустимый небаланс мощности, МВт/Мвар").byDefault(1.0),
          integer("it_max", "Итераций", "Наибольшее число итераций").byDefault(std::int64_t{100}),
          real("dv_min", "dV min", "Нижний предел изменения напряжения за итерацию, о.е."),
          real("dv_max", "dV max", "Верхний предел изменения напряжения за итерацию, о.е."),
      }},
      {"com_ekviv", "Параметры эквивалентирования", "", {
          integer("met_ekv", "Метод", "Метод эквивалентирования"),
      }},
  };
}

// The step column lets one device take several rows, one for each stage. Conditions and actions
// are held as plain text.
std::vector<TableSpec> automation_tables() {
  return {
      {"automation", "Противоаварийная автоматика", "", {
          integer("n", "Номер", "Номер устройства"),
          text("name", "Название", "Название устройства"),
          flag("sta", "S", "Состояние"),
          integer("step", "Ступень", "Номер ступени"),
          text("action", "Действие", "Управляющее воздействие"),
          text("condition", "Условие", "Условие срабатывания"),
      }},
      {"automation_pattern", "Шаблоны автоматики", "", {
          text("name", "Название", "Название шаблона"),
          text("pattern", "Шаблон", "Текст шаблона"),
      }},
  };
}

// The key has two parts, as one task Num may hold several asymmetries told apart by NumNS.
TableSpec nonsym_table() {
  std::vector<ColumnDef> c = {
      integer("Num", "Номер", "Номер задания"),
      integer("NumNS", "Номер НС", "Номер несимметрии в задании"),
      integer("Type", "Вид", "Вид: 0 шунт, 2 однофазное КЗ, 4 трёхфазное КЗ"),
      integer("p1", "Узел", "Узел КЗ").ref(kNodeRef),
  };
  // The order is positive, negative, zero sequence, giving r1, x1, r2, x2, r0, x0.
  for (const char* seq : {"1", "2", "0"}) {
    const std::string s = seq;
    c.push_back(real("r" + s, "R" + s, "Активное сопротивление последовательности " + s + ", Ом"));
    c.push_back(real("x" + s, "X" + s, "Реактивное сопротивление последовательности " + s + ", Ом"));
  }
  // A second loop, so that all the resistances and reactances come before the first current; one
  // joint loop would interleave them.
  for (const char* seq : {"1", "2", "0"}) {
    const std::string s = seq;
    // The current is kept in polar form, magnitude here and angle in degrees in the di column
    // after it.
    c.push_back(real("i" + s, "I" + s, "Ток последовательности " + s + " в месте КЗ, кА").prec(3));
    c.push_back(real("di" + s, "dI" + s, "Угол тока последовательности " + s + ", град"));
  }
  return {"nonsym", "Несимметрии", "Num,NumNS", std::move(c)};
}

}  // namespace velto::engine::schema
