/*
 * Turns a graph into JSON, joins it with the viewer script into one page, and adds the position
 * buttons in a second pass over the written file. visualize drives the run: graph_data_json builds
 * the data, page sets script and data into the markup, and edit_html reads the file back and
 * inserts kButtons. The two scripts meet in the browser through the global variable network, which
 * the page script declares and the button script uses.
 */
#include "domain/graph/views/vis_js.h"

#include <spdlog/logger.h>

#include <nlohmann/json.hpp>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/graph/graph_log.h"
#include "infrastructure/config/process_config.h"

namespace velto::graph {
namespace {

// The type held by the value decides the JSON type; a value that is none of the four becomes JSON
// null.
nlohmann::json json_value(const std::string& key, const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) {
    // Viewer options kept as JSON text in the graph (smooth) go to the viewer as objects.
    if (key == "smooth") {
      // Parsing with exceptions off gives a discarded value for malformed text. That is not an
      // object, so the text falls through and stays a string, as does valid JSON of another kind:
      // "true" is passed on as the string "true".
      nlohmann::json parsed = nlohmann::json::parse(*s, nullptr, false);
      if (parsed.is_object()) return parsed;
    }
    return *s;
  }
  return nullptr;
}

nlohmann::json attributes_json(const Attributes& attrs) {
  // Starting from object() makes an empty attribute set come out as {} and not as null.
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : attrs) object[key] = json_value(key, value);
  return object;
}

// No text of the data can end the script element or start markup in it.
std::string script_safe(std::string json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    // In JSON text these three characters occur only inside strings, where a unicode escape reads
    // back as the same character, so the data keeps its meaning.
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      // E2 80 A8 and E2 80 A9 are the UTF-8 bytes of U+2028 and U+2029, which JSON allows raw in
      // strings but older JavaScript treats as line ends. The extra step of 2 and the loop's own
      // step pass all three bytes.
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Pasted behind "var options = " as a JavaScript expression, so it must stay a single object
// literal. The configure key has to remain: page sets options.configure.container afterwards, and
// without the key that statement would throw before the network is created.
constexpr const char* kOptions = R"({
  "nodes": {"font": {"color": "black"}},
  "edges": {"arrows": {"to": {"enabled": false}}},
  "physics": {"enabled": true},
  "configure": {"enabled": true, "filter": ["physics"]}
})";

// The handlers are attached one second after the load event and work on the global network. A
// saved file maps each node id to its coordinates, as in {"a": {"x": 10, "y": 20}}, and loading
// expects the same shape. Physics is switched off before the nodes are moved, so the simulation
// does not push them away, and its former state returns after 500 ms. An error in either direction
// is shown in an alert.
constexpr const char* kButtons = R"(<div style="position: absolute; top: 10px; right: 10px; z-index: 1000;">
  <button id="savePositions" style="background-color: #4CAF50; color: white; border: none; border-radius: 4px; padding: 5px 10px; font-size: 10px; cursor: pointer;">Сохранить</button>
  <input type="file" id="loadPositionsInput" accept=".json" style="display: none;">
  <button id="loadPositions" style="background-color: #2196F3; color: white; border: none; border-radius: 4px; padding: 5px 10px; font-size: 10px; cursor: pointer;">Загрузить</button>
</div>
<script>
window.addEventListener("load", function () {
  setTimeout(function () {
    document.getElementById("savePositions").onclick = function () {
      try {
        var positions = network.getPositions();
        var result = {};
        Object.keys(positions).forEach(function (id) {
          result[id] = {"x": positions[id].x, "y": positions[id].y};
        });
        var link = document.createElement("a");
        link.setAttribute("href", "data:text/json;charset=utf-8," + encodeURIComponent(JSON.stringify(result)));
        link.setAttribute("download", "node_positions.json");
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        alert("Позиции узлов сохранены в файл node_positions.json");
      } catch (e) {
        console.error("Ошибка при сохранении позиций:", e);
        alert("Ошибка при сохранении позиций: " + e.message);
      }
    };
    var input = document.getElementById("loadPositionsInput");
    document.getElementById("loadPositions").onclick = function () { input.click(); };
    input.onchange = function (event) {
      var file = event.target.files[0];
      if (!file) return;
      var reader = new FileReader();
      reader.onload = function (e) {
        try {
          var positions = JSON.parse(e.target.result);
          var physics = network.physics.options.enabled;
          network.setOptions({physics: {enabled: false}});
          Object.keys(positions).forEach(function (id) {
            network.moveNode(id, positions[id].x, positions[id].y);
          });
          network.redraw();
          setTimeout(function () { network.setOptions({physics: {enabled: physics}}); }, 500);
          alert("Позиции узлов успешно загружены");
        } catch (err) {
          console.error("Ошибка при загрузке позиций:", err);
          alert("Ошибка при загрузке позиций: " + err.message);
        }
      };
      reader.readAsText(file);
    };
  }, 1000);
});
</script>
)";

// The data is inserted as it stands, so it must already have been through script_safe, as the
// result of graph_data_json has.
std::string page(const std::string& script, const std::string& data) {
  std::string html;
  html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Граф РМ</title>\n";
  html += "<style>#mynetwork {width: 100%; height: 1000px; background-color: #ffffff; border: 1px solid lightgray; "
          "position: relative;} #config {float: left; width: 400px;}</style>\n";
  // The viewer's own script inlined; a closing tag inside it could not end our element.
  html += "<script>\n" + text::replace(script, "</script", "<\\/script") + "\n</script>\n</head>\n<body>\n";
  // Both elements must stand before the script below, which looks them up by id as soon as it
  // runs.
  html += "<div id=\"mynetwork\"></div>\n<div id=\"config\"></div>\n";
  html += "<script>\nvar graphData = " + data + ";\nvar options = " + kOptions + ";\n";
  html += "options.configure.container = document.getElementById(\"config\");\n";
  // A top-level var becomes a global of the page; the button script relies on this name.
  html += "var network = new vis.Network(document.getElementById(\"mynetwork\"), "
          "{nodes: new vis.DataSet(graphData.nodes), edges: new vis.DataSet(graphData.edges)}, options);\n</script>\n";
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace

std::filesystem::path VisJs::script_path() { return PATHS.in_resources({"vis-network", "vis-network.min.js"}); }

std::string VisJs::graph_data_json(const GraphNX& graph) {
  nlohmann::json nodes = nlohmann::json::array();
  for (const NodeKey& key : graph.nodes()) {
    nlohmann::json node = attributes_json(graph.get_data(key));
    // Set after the attributes, so an attribute that is itself called "id" cannot replace the node
    // key. The same order protects "from" and "to" of the edges.
    node["id"] = key;
    nodes.push_back(std::move(node));
  }
  nlohmann::json edges = nlohmann::json::array();
  for (const GraphEdge& edge : graph.edges()) {
    nlohmann::json element = attributes_json(edge.attrs);
    element["from"] = edge.from;
    element["to"] = edge.to;
    edges.push_back(std::move(element));
  }
  const nlohmann::json data{{"nodes", std::move(nodes)}, {"edges", std::move(edges)}};
  // The dump is compact and keeps non-ASCII text raw; invalid UTF-8 becomes the replacement
  // character where the default handler would throw. Escaping must come after the dump, which
  // would otherwise double the backslashes of the escapes.
  return script_safe(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void VisJs::edit_html(const std::filesystem::path& path) {
  std::string html = fs::read_file_bytes(path);
  // The search runs from the end because the inlined viewer script may hold the same text earlier
  // in the file.
  const auto body = html.rfind("</body>");
  if (body == std::string::npos) throw ValueError("В странице нет </body>: " + text::path_text(path));
  // Nothing checks for buttons already present, so a second call on the same file adds a second
  // set.
  html.insert(body, kButtons);
  fs::write_file_atomically(path, html);
}

void VisJs::visualize(const GraphNX& graph, const std::filesystem::path& path_save) const {
  try {
    // Thrown inside the try, so a missing script also ends as a log entry, with the hint on how to
    // install it, and no page is written.
    if (!std::filesystem::exists(script_)) {
      throw FileNotFoundError("Не найден скрипт просмотра графа " + text::path_text(script_) +
                              " (установите пакеты tools/setup.sh)");
    }
    fs::write_file_atomically(path_save, page(fs::read_file_bytes(script_), graph_data_json(graph)));
    // Needs the file written just before. If this step throws, the page without buttons stays at
    // path_save and the success message is not logged.
    edit_html(path_save);
    graph_logger()->info("Создан файл: {}", text::path_text(path_save));
  } catch (const std::exception& e) {
    graph_logger()->error("Ошибка при сохранении графа: {}", e.what());
  }
}

}  // namespace velto::graph
