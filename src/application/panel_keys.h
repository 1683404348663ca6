#pragma once
// Every panel-key constant of the domain, passed on to the GUI under the same names: the GUI takes
// panel keys and display names from here, never from the domain directly.

#include "application/task/keys_task_panel.h"
#include "domain/constants/panels/former_panel_names.h"
#include "domain/constants/panels/keys_calc.h"
#include "domain/constants/panels/keys_calc_options.h"
#include "domain/constants/panels/keys_explanatory_note.h"
#include "domain/constants/panels/keys_graph.h"
#include "domain/constants/panels/keys_model_edit.h"
#include "domain/constants/panels/keys_model_source.h"
#include "domain/constants/panels/keys_office.h"
#include "domain/constants/panels/keys_static.h"
#include "domain/constants/panels/keys_tkz.h"
#include "domain/constants/panels/panel_field.h"
#include "domain/constants/panels/panel_names.h"
#include "domain/constants/panels/pivot_option_keys.h"
