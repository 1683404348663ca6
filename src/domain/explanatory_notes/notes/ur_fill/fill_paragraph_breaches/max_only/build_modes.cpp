/*
 * Lays out the maximum-only text from maxima that are already computed. build() picks the elements
 * found in the maps of the chosen layout, writes the groups first if grouping is on, and then the
 * standalone elements. In a split layout blocks_of cuts the maxima of an element or group into
 * blocks, one per temperature, situation name or pair of both, each with its own filters and
 * optional headings. The section writer turns each block into text, so the filters must describe
 * the same situations as the block's maxima.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/build_modes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "domain/explanatory_notes/core/base.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/element_grouper.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/regime_map.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/section_writer.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::notes {
namespace {

// One block under an element heading: where its maxima come from and what is written above it.
struct Block {
  // Not owned: points into the PrepareResult given to build(), which must outlive the block.
  const ElementBreaches* maxima = nullptr;
  MaxOnlyFilters filters;
  std::optional<std::string> temperature_heading;
  std::optional<std::string> srs_heading;
};

bool any_member_in(const ElementBreaches& maxima, const std::vector<std::string>& members) {
  return std::any_of(members.begin(), members.end(), [&](const auto& key) { return maxima.contains(key); });
}

// Keys of a grouping, in text order, whose map holds any of the members.
template <class Grouped, class Holds>
std::vector<std::string> labels_with(const Grouped& grouped, Holds holds) {
  std::vector<std::string> labels;
  for (const auto& [label, value] : grouped)
    if (holds(value)) labels.push_back(label);
  // The order is that of text, not of numbers: a label "25" would come before "5".
  std::sort(labels.begin(), labels.end());
  return labels;
}

std::vector<Block> blocks_of(const std::vector<std::string>& members, const std::string& type_srs,
                             const MaxOnlyLayout& layout, const PrepareResult& maxima) {
  std::vector<Block> blocks;
  const auto holds = [&](const ElementBreaches& map) { return any_member_in(map, members); };
  if (layout.split_by_temperature && layout.split_by_srs) {
    // Used for an absent grouped map, so that the loops below find no labels and return no blocks.
    static const GroupedElementBreaches2D none;
    const auto& grouped = maxima.grouped_by_temp_and_srs ? *maxima.grouped_by_temp_and_srs : none;
    // A temperature counts only if at least one of its situation names holds a member, so the
    // inner list of names below is never empty.
    const auto labels = labels_with(grouped, [&](const GroupedElementBreaches& by_srs) {
      return std::any_of(by_srs.begin(), by_srs.end(), [&](const auto& entry) { return holds(entry.second); });
    });
    // The count covers only the temperatures at which these members are violated. An element
    // violated at one temperature out of three therefore gets no temperature heading.
    const bool temperature_headings = should_show_temperature_heading(type_srs, labels.size());
    for (const auto& label : labels) {
      const GroupedElementBreaches& by_srs = *grouped.find(label);
      const auto names = labels_with(by_srs, holds);
      for (std::size_t n = 0; n < names.size(); ++n) {
        // The flag that omits the situation name from the description is set exactly when the
        // block also gets a situation heading, so the name is not given twice.
        Block block{by_srs.find(names[n]), {label, names[n], names.size() > 1}, std::nullopt, std::nullopt};
        // Only the first block of a temperature carries its heading. With headings on, two
        // temperatures of two situation names each give four blocks, two temperature headings and
        // four situation headings.
        if (n == 0 && temperature_headings) block.temperature_heading = format_temperature_heading(label);
        if (names.size() > 1) block.srs_heading = format_srs_heading(names[n]);
        blocks.push_back(std::move(block));
      }
    }
  } else if (layout.split_by_temperature || layout.split_by_srs) {
    static const GroupedElementBreaches none;
    const auto& source = layout.split_by_temperature ? maxima.grouped_by_temp : maxima.grouped_by_srs;
    const auto& grouped = source ? *source : none;
    const auto labels = labels_with(grouped, holds);
    // A lone situation name gets no heading, and then the omit flag below stays off too, so the
    // description can still name the situation.
    const bool headings = layout.split_by_temperature ? should_show_temperature_heading(type_srs, labels.size())
                                                      : labels.size() > 1;
    for (const auto& label : labels) {
      Block block{grouped.find(label), {}, std::nullopt, std::nullopt};
      if (layout.split_by_temperature) {
        block.filters.temperature = label;
        if (headings) block.temperature_heading = format_temperature_heading(label);
      } else {
        block.filters.srs = label;
        block.filters.omit_srs_in_description = headings;
        if (headings) block.srs_heading = format_srs_heading(label);
      }
      blocks.push_back(std::move(block));
    }
  } else {
    blocks.push_back(Block{&maxima.element_max_breaches, {}, std::nullopt, std::nullopt});
  }
  return blocks;
}

void add_italic(SectionBase& section, const std::string& text) { section.add_paragraph(Node(text), false, true); }

void write_block_headings(SectionBase& section, const Block& block) {
  if (block.temperature_heading) add_italic(section, *block.temperature_heading);
  if (block.srs_heading) add_italic(section, *block.srs_heading);
}

// Element keys of the layout's maps, in text order.
std::vector<std::string> elements_of(const MaxOnlyLayout& layout, const PrepareResult& maxima) {
  // An element may occur under several labels; the set keeps it once and gives the sorted order of
  // the result.
  std::set<std::string> keys;
  const auto add_all = [&](const ElementBreaches& map) {
    for (const auto& [key, kinds] : map) keys.insert(key);
  };
  if (layout.split_by_temperature && layout.split_by_srs) {
    if (maxima.grouped_by_temp_and_srs)
      for (const auto& [label, by_srs] : *maxima.grouped_by_temp_and_srs)
        for (const auto& [name, map] : by_srs) add_all(map);
  } else if (layout.split_by_temperature || layout.split_by_srs) {
    const auto& grouped = layout.split_by_temperature ? maxima.grouped_by_temp : maxima.grouped_by_srs;
    if (grouped) keys = collect_all_elements_from_grouped(*grouped);
  } else {
    add_all(maxima.element_max_breaches);
  }
  return {keys.begin(), keys.end()};
}

}  // namespace

bool should_show_temperature_heading(const std::string& type_srs, std::size_t temperature_count) {
  if (type_srs == "РР" || type_srs == "РРО") return false;
  return temperature_count > 1;
}

std::set<std::string> collect_all_elements_from_grouped(const GroupedElementBreaches& grouped) {
  std::set<std::string> keys;
  for (const auto& [label, map] : grouped)
    for (const auto& [key, kinds] : map) keys.insert(key);
  return keys;
}

MaxOnlyBuildModes::MaxOnlyBuildModes(const MaxOnlySectionWriter& writer, const RegimeToSrsMapper& mapper,
                                     const ControlledElementGrouper* grouper)
    : writer_(writer), mapper_(mapper), grouper_(grouper) {}

void MaxOnlyBuildModes::build(SectionBase& section, const BreachesCollection& breaches, const std::string& type_srs,
                              const BreachTextFormatter& formatter, const MaxOnlyLayout& layout,
                              const PrepareResult& maxima) const {
  const bool split = layout.split_by_temperature || layout.split_by_srs;
  const auto write_element = [&](const std::string& key) {
    // Unsplit, the whole section is left to write_element_section. In a split layout the element
    // heading is written here once, above all blocks of the element.
    if (!split) {
      if (const KindMaxima* kinds = maxima.element_max_breaches.find(key))
        writer_.write_element_section(section, key, *kinds, breaches, type_srs, formatter);
      return;
    }
    add_max_only_heading(section, writer_.resolve_element_name(key));
    for (const Block& block : blocks_of({key}, type_srs, layout, maxima)) {
      write_block_headings(section, block);
      if (const KindMaxima* kinds = block.maxima->find(key))
        writer_.write_all_breach_sections_for_element(section, key, *kinds, breaches, type_srs, formatter,
                                                      block.filters);
    }
  };

  // Taken from the maps of the chosen layout, not always from the overall maxima, so a split
  // layout lists just the elements its blocks can show.
  std::vector<std::string> elements = elements_of(layout, maxima);
  if (layout.group_controlled_elements && grouper_) {
    // Lets the grouper ask for the regimes and situations of a kind and element without knowing
    // the mapper; the temperature and situation filters are passed through unchanged.
    const auto regime_to_srs = [this](KeysBreach kind, const std::string& key, const BreachesCollection& all,
                                      const std::optional<std::string>& temperature,
                                      const std::optional<std::string>& srs) {
      return mapper_.build_for_breach_type(kind, key, all, temperature, srs);
    };
    // Groups are formed from the overall maxima even in a split layout, so a group has the same
    // members under one heading whatever the block.
    auto [groups, standalone] =
        grouper_->compute_groups(maxima.element_max_breaches, breaches, type_srs, regime_to_srs);
    for (const FullElementGroup& group : groups) {
      if (!split) {
        writer_.write_element_group(section, group, breaches, type_srs, formatter);
        continue;
      }
      writer_.write_group_heading(section, group);
      for (const Block& block : blocks_of(group.element_keys, type_srs, layout, maxima)) {
        // Narrows the group to the members violated in this block, with the block's own maxima. If
        // a group holds A, B and C but the block only A and C, the text covers A and C. At least
        // one member remains, because blocks_of skips labels without any.
        FullElementGroup present;
        for (const auto& key : group.element_keys) {
          if (const KindMaxima* kinds = block.maxima->find(key)) {
            present.element_keys.push_back(key);
            present.element_breaches.try_emplace(key, *kinds);
          }
        }
        write_block_headings(section, block);
        writer_.write_grouped_breach_sections(section, present, breaches, type_srs, formatter, block.filters);
      }
    }
    // The standalone elements that the layout's maps hold, in text order.
    const std::set<std::string> alone(standalone.begin(), standalone.end());
    // Grouped elements were written above and must not appear again. Removal keeps the sorted
    // order of the rest.
    std::erase_if(elements, [&](const std::string& key) { return !alone.count(key); });
  }
  // Without grouping this loop writes every element; with it, only those left after the groups.
  for (const auto& key : elements) write_element(key);
}

}  // namespace velto::notes
