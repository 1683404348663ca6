#pragma once
// Every panel-key constant of the domain, passed on to the GUI under the same names: the GUI takes
// panel keys and display names from here, never from the domain directly.

#include "application/task/keys_task_panel.h"
#include "vocabulary/constants/panels/former_panel_names.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/keys_static.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_field.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/constants/panels/pivot_option_keys.h"
