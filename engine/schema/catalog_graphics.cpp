// Tables of the graphics file.

#include "engine/schema/catalog_tables.h"
#include "engine/schema/column_builder.h"

namespace velto::engine::schema {

// Lays out as data the tables that hold the drawing of the network: nodes, branches, texts,
// figures, frames, colours and gradients. Each entry gives a table name, a title, a key and its
// columns in order, the columns made by the helpers of the column builder. The branch table is
// assembled first in a vector of its own, as part of its columns comes from a loop, and is then
// moved into the returned list. The function takes no input and keeps no state, so each call
// builds the whole list anew. Links to other tables are strings in ref(), which the compiler
// doesn't check against the tables they name.
std::vector<TableSpec> graphics_tables() {
  // Not const, as the bend and text columns are appended below and the whole is moved out at the
  // end. The names ip, iq and np are repeated in the key string "ip,iq,np" of graph_vetv, so a
  // rename has to be made in both places.
  std::vector<ColumnDef> vetv = {
      integer("ip", "N_нач", "Узел начала").ref(kNodeRef),
      integer("iq", "N_кон", "Узел конца").ref(kNodeRef),
      integer("np", "N_п", "Номер параллельности"),
      integer("tip", "Тип", "Вид: 0 линия, 1 прочие"),
      integer("nizg", "Изломов", "Число изломов"),
  };
  // Four bends give eight columns in the order izg1_x, izg1_y, izg2_x and so on to izg4_y. With
  // the five before and ind_text after them the table has 14. nizg counts the bends of a branch,
  // but there is room here for the coordinates of four.
  for (const char* k : {"1", "2", "3", "4"}) {
    // A std::string, because "izg" + k would add two character pointers, which doesn't compile.
    const std::string n = k;
    // Bends are offsets from the start of the branch, unlike the k_x and k_y of a node: a bend of
    // (0, 0) lies on the start itself, and moving the start carries the bends along with unchanged
    // values.
    vetv.push_back(integer("izg" + n + "_x", "Излом " + n + " x", "Излом " + n + " по x относительно начала"));
    vetv.push_back(integer("izg" + n + "_y", "Излом " + n + " y", "Излом " + n + " по y относительно начала"));
  }
  // Appended after the loop so that it stays the last column, behind izg4_y.
  vetv.push_back(integer("ind_text", "Текст", "Начало блока текстов"));

  // vetv is moved from inside this list and must not be read after it. In graph_node k_y grows
  // downwards, so a node at y = 5 is drawn below one at y = 3, and npri holds two things in one
  // number: 0 is a point, while 4 is a bar of length 4. The na of graph_area refers to "area.na",
  // the key column of the area table, so renaming that column means changing the string here too.
  return {
      {"graph_node", "Графика узлов", "ny", {
          integer("ny", "Узел", "Номер узла").ref(kNodeRef),
          integer("k_x", "x", "Положение по x, шагов сетки"),
          integer("k_y", "y", "Положение по y, шагов сетки (вниз)"),
          integer("npri", "Длина", "Вид: 0 точка, больше 0 шина этой длины"),
          integer("ind_text", "Текст", "Начало блока текстов"),
          integer("ind_fig", "Фигура", "Начало блока фигур"),
      }},
      {"graph_vetv", "Графика ветвей", "ip,iq,np", std::move(vetv)},
      {"graph_text", "Тексты графики", "", {
          integer("w_x", "x", "Смещение по x"),
          integer("w_y", "y", "Смещение по y"),
          integer("size_x", "Ширина", "Размер по x"),
          integer("size_y", "Высота", "Размер по y"),
          integer("viz", "Видимость", "Признак видимости"),
          integer("ugol", "Угол", "Угол поворота"),
      }},
      {"graph_figur", "Фигуры графики", "", {
          integer("zapret", "Запрет", "Запрет показа"),
          integer("npr", "Вид", "Вид фигуры"),
          integer("size", "Размер", "Размер фигуры"),
      }},
      {"graph_nadp", "Надписи графики", "", {
          integer("k_x", "x", "Положение по x"),
          integer("k_y", "y", "Положение по y"),
          text("text", "Текст", "Текст надписи"),
          colour("color", "Цвет", "Цвет надписи"),
          integer("size", "Размер", "Размер шрифта"),
      }},
      {"graph_com", "Общие параметры графики", "", {
          colour("col_n_col", "Цвет узлов", "Цвет узлов"),
          colour("col_v_col", "Цвет ветвей", "Цвет ветвей"),
          colour("col_n_emb", "Цвет выд. узлов", "Цвет выделенных узлов"),
          colour("col_v_emb", "Цвет выд. ветвей", "Цвет выделенных ветвей"),
          colour("col_n_otm", "Цвет отм. узлов", "Цвет отмеченных узлов"),
          colour("col_v_otm", "Цвет отм. ветвей", "Цвет отмеченных ветвей"),
          integer("uh_wid", "Толщина", "Толщина по напряжению"),
          integer("uh_col", "Цвет по U", "Цвет по напряжению"),
          integer("ar_col", "Цвет по району", "Цвет по району"),
      }},
      {"graph_settext", "Слои текстов графики", "", {
          text("tip", "Поле", "Поле, значение которого показывается"),
          integer("sx", "Ширина", "Размер текста по x"),
          integer("sy", "Высота", "Размер текста по y"),
          colour("color", "Цвет", "Цвет текста"),
          integer("wid", "Толщина", "Толщина"),
          integer("zapret", "Запрет", "Запрет показа"),
          integer("napr", "Направление", "Направление текста"),
          integer("ntip", "Место", "Место текста"),
      }},
      {"graph_kadr", "Кадры графики", "", {
          integer("n", "Номер", "Номер кадра"),
          text("name", "Название", "Название кадра"),
          integer("x1", "x1", "Левая граница"),
          integer("y1", "y1", "Верхняя граница"),
          integer("x2", "x2", "Правая граница"),
          integer("y2", "y2", "Нижняя граница"),
      }},
      {"graph_unom", "Цвета по напряжению", "", {
          real("unom", "U_ном", "Номинальное напряжение, кВ"),
          integer("wid", "Толщина", "Толщина линий"),
          colour("color", "Цвет", "Цвет"),
          integer("viz", "Видимость", "Признак видимости"),
      }},
      {"graph_area", "Цвета районов", "", {
          integer("na", "Район", "Номер района").ref("area.na"),
          colour("color", "Цвет", "Цвет"),
          integer("viz", "Видимость", "Признак видимости"),
      }},
      {"graph_grad", "Градиенты графики", "", {
          text("field", "Поле", "Поле, значение которого окрашивается"),
          text("therest", "Градиент", "Опорные точки: цвет, положение и значение"),
          integer("vetvgrad", "По ветвям", "Окрашивать ветви"),
          integer("isnode", "Узлы", "Поле узлов"),
          text("name", "Название", "Название градиента"),
          integer("differ", "Разность", "Признак разности"),
          text("diffvals", "Значения разности", "Значения разности"),
      }},
      {"graph_params", "Параметры графики", "", {
          text("name", "Параметр", "Название параметра"),
          text("value", "Значение", "Значение параметра"),
      }},
      {"graph2_block", "Блоки графики", "", {
          integer("id", "Номер", "Номер блока"),
          text("name", "Название", "Название блока"),
      }},
      {"graph2_drawitems", "Элементы графики", "", {
          integer("id", "Номер", "Номер элемента"),
          integer("block", "Блок", "Номер блока"),
          integer("kind", "Вид", "Вид элемента"),
      }},
      {"graph2_selvalues", "Значения выделения", "", {
          integer("id", "Номер", "Номер значения"),
          text("value", "Значение", "Значение"),
      }},
      {"graph2_path", "Пути графики", "", {
          integer("id", "Номер", "Номер пути"),
          text("path", "Путь", "Путь"),
      }},
  };
}

}  // namespace velto::engine::schema
