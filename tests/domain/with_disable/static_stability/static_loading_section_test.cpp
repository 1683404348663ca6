// The static-stability loading of a section of case30 along its trajectory, its records and texts,
// and the amplitude of irregular fluctuations from the panel text.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/text/number_text.h"
#include "domain/with_disable/static_stability/irregular_fluctuations.h"
#include "domain/with_disable/static_stability/static_loading_section.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "static_case30.h"
#include "support/error_of.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "core/text/path_text.h"

namespace velto::static_stability {
namespace {

using velto::test::error_of;

TEST(IrregularFluctuations, FromThePanelText) {
  // The default text: 1.5 · √(100 · 150 / 250) = 11.619, stored as 11.62.
  EXPECT_DOUBLE_EQ(calculate_irregular_fluctuations_p_from_text("P1=100; P2=150; K=1.5  # или Pнк= 11.6"), 11.619);
  EXPECT_DOUBLE_EQ(text::round_half_even(11.619, 2), 11.62);
  EXPECT_DOUBLE_EQ(calculate_irregular_fluctuations_p_from_text("Pнк= 7.5; P1=100; P2=150; K=1.5"), 7.5);
  EXPECT_DOUBLE_EQ(calculate_irregular_fluctuations_p_from_text("P1=0; P2=150; K=1.5"), 0.0);
  EXPECT_DOUBLE_EQ(calculate_irregular_fluctuations_p(100, 150, COEFFICIENT_REGULATION_AUTO), 5.809);

  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"P1=100; K=1.5", "Отсутствуют необходимые параметры для расчета нерегулярных колебаний: (P1=100, P2=None, K=1.5)"},
           {"P1=-1; P2=150; K=1.5", "P_n1 и P_n2 должны быть неотрицательными значениями."},
           {"P1=0; P2=0; K=1.5", "Сумма P1 и P2 должна быть больше нуля."},
           {"P1=abc; P2=150; K=1.5", "Значение параметра P1 не является числом: abc"},
       })
    EXPECT_EQ(error_of<ValueError>([&] { calculate_irregular_fluctuations_p_from_text(c.text); }), c.message) << c.text;
  EXPECT_NE(error_of<ValueError>([] { calculate_irregular_fluctuations_p_from_text("P1 100"); }), "no error");

  EXPECT_EQ(section_number_from_text("1  # Комментарии"), 1);
  EXPECT_EQ(section_number_from_text(" 12 "), 12);
  EXPECT_EQ(error_of<ValueError>([] { section_number_from_text("1.5"); }), "Номер сечения должен быть целым числом: 1.5");
}

class Loading30 : public ::testing::Test {
 protected:
  void SetUp() override {
    rastr::RastrFile::patterns = rastr::test::shipped_templates();
    files_ = test::write_static_case30(dir_.path());
    rm_ = std::make_unique<rastr::RastrModelGostCalcStatic>(files_.model);
    rm_->fl.load();
    rm_->fl.load(files_.sch);
    rm_->fl.load(files_.ut2);
    rm_->dt.save_date_tables();
    rm_->irregular_fluctuations_p = 11.62;
    rm_->section_number = 1;
    ASSERT_TRUE(rm_->rgm("test"));
  }
  void TearDown() override { rastr::RastrFile::patterns.reset(); }

  // Every branch controlled, its permissible currents set so that it starts at `share` of them.
  void control_branches_at(const char* share) {
    auto vetv = (*rm_->tb)("vetv");
    vetv.set_value_by_sel("", "all_control", Value{true});
    for (const char* column : {"i_dop_r", "i_dop_r_av"})
      vetv.set_value_by_formula("i_max>0", column, Value{std::string("i_max/") + share});
    ASSERT_TRUE(rm_->rgm("test"));
  }

  velto::test::TempDir dir_;
  test::StaticCase30 files_;
  std::unique_ptr<rastr::RastrModelGostCalcStatic> rm_;
};

TEST_F(Loading30, SectionLoadedToItsLimit) {
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  const BaseDataResultStatic* stability = result.find(DataStaticP::CRITERION);
  ASSERT_NE(stability, nullptr);
  EXPECT_EQ(result.records().front().second.get(), stability);
  ASSERT_TRUE(stability->p_ultimate());
  EXPECT_GT(*stability->p_ultimate(), stability->p_start() * 1.5);
  EXPECT_DOUBLE_EQ(*stability->p_acceptable(), text::round_half_even(*stability->p_ultimate() * 0.8 - 11.62, 2));
  EXPECT_TRUE(log.contains("Инициализация утяжеления режима в РМ"));
  EXPECT_TRUE(log.contains("Формирование контролируемых значений"));
  EXPECT_TRUE(log.contains("Утяжеление режима завершено успешно") ||
              log.contains("Несбалансированный режим, возможно, требуется обработка"));

  const std::string info = result.get_info();
  EXPECT_EQ(info.rfind("\nЗагрузка сечения Питание ПС 8 [1]:\nВеличина нерегулярных колебаний: 11.62 МВт\n", 0), 0u) << info;
  EXPECT_NE(info.find("Допустимый переток в нормальной схеме по критерию статической устойчивости\n"), std::string::npos);
  EXPECT_NE(info.find("Допустимый переток (Pпр*0.8 - ΔPнк, МВт): " + text::float_repr(*stability->p_acceptable())),
            std::string::npos);
}

TEST_F(Loading30, EmergencyLevelAndLimitations) {
  // Low permissible currents on the controlled lines, each starting at 70 % of its own: the loading
  // meets a current limit on the way.
  control_branches_at("0.7");
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::ADTN).loading_section();
  const BaseDataResultStatic* stability = result.find(DataStaticP::CRITERION);
  EXPECT_DOUBLE_EQ(*stability->p_acceptable(), text::round_half_even(*stability->p_ultimate() * 0.92 - 11.62, 2));
  const BaseDataResultStatic* current = result.find(DataStaticI::CRITERION);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(result.records()[1].second.get(), current);
  EXPECT_LE(*current->p_ultimate(), *stability->p_ultimate());
  EXPECT_DOUBLE_EQ(*current->p_acceptable(), text::round_half_even(*current->p_ultimate() - 11.62, 2));
  const std::string info = result.get_info();
  EXPECT_NE(info.find("Допустимый переток в послеаварийной схеме по критерию токовой загрузки\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Предельный переток:  " + text::float_repr(*current->p_ultimate()) + " МВт\n"), std::string::npos);
}

TEST_F(Loading30, LoadedBranchesWithinTheirLimitDoNotStopTheCurrentCriterion) {
  // Every branch controlled, each starting at about a fifth of its permissible current.
  control_branches_at("0.21");
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  const BaseDataResultStatic* stability = result.find(DataStaticP::CRITERION);
  const BaseDataResultStatic* current = result.find(DataStaticI::CRITERION);
  ASSERT_NE(current, nullptr);
  // From 21 % the branches reach 100 % when the flow is some four times its start; the first step
  // only doubles it.
  EXPECT_GT(*current->p_ultimate(), 3 * stability->p_start()) << result.get_info();
  EXPECT_LT(*current->p_ultimate(), *stability->p_ultimate());
}

// The limit of a criterion is the last step within it; a criterion broken at the start has no
// permissible flow, and none above the start.
TEST_F(Loading30, LimitationsTakeTheLastStepWithinTheirCriterion) {
  control_branches_at("0.7");
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::ADTN).loading_section();
  const auto* current = dynamic_cast<const DataStaticLimitation*>(result.find(DataStaticI::CRITERION));
  ASSERT_NE(current, nullptr);
  ASSERT_FALSE(current->broken_at_start()) << result.get_info();
  // Its record was made at the first step past the criterion, whose flow is its p_start.
  EXPECT_LT(*current->p_ultimate(), current->p_start());
  EXPECT_GE(*current->p_ultimate(), result.find(DataStaticP::CRITERION)->p_start());
  // The step table of the log is whole.
  const std::string text = log.text();
  const auto values = text.find("Значения КВ:");
  ASSERT_NE(values, std::string::npos);
  EXPECT_EQ(text.find("...", values), std::string::npos);
}

TEST_F(Loading30, ACriterionBrokenAtTheStartHasNoPermissibleFlow) {
  // Every branch over its permissible current already in the regime the loading starts from.
  control_branches_at("2");
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  const double start = result.find(DataStaticP::CRITERION)->p_start();
  const auto* current = dynamic_cast<const DataStaticLimitation*>(result.find(DataStaticI::CRITERION));
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->broken_at_start());
  EXPECT_FALSE(current->p_acceptable());
  EXPECT_DOUBLE_EQ(*current->p_ultimate(), start);
  const std::string info = result.get_info();
  EXPECT_NE(info.find("Критерий нарушен уже при начальной загрузке " + text::float_repr(start) +
                      " МВт: допустимого перетока по нему нет\n"),
            std::string::npos)
      << info;
}

// The voltage criterion's record names its own limit flow, not the current's.
TEST_F(Loading30, TheVoltageCriterionIsLabelledAsSuch) {
  auto node = (*rm_->tb)("node");
  node.set_value_by_sel("", "all_control", Value{true});
  // A tenth under every node's voltage now: the loading drives some node under it on the way.
  for (const char* column : {"umin", "umin_av"}) node.set_value_by_formula("vras>0", column, Value{std::string("vras*0.9")});
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  const auto* voltage = result.find(DataStaticU::CRITERION);
  ASSERT_NE(voltage, nullptr) << result.get_info();
  const std::string info = voltage->get_info();
  EXPECT_NE(info.find("по критерию уровня напряжения\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Допустимый переток (PU - ΔPнк, МВт):  "), std::string::npos) << info;
  EXPECT_EQ(info.find("Pток"), std::string::npos) << info;
}

// A regime that does not exist is not loaded, and its flows are not told.
TEST_F(Loading30, ARegimeThatDoesNotExistIsNotLoaded) {
  (*rm_->tb)("node").set_value_by_sel("ny=8", "pn", Value{50000.0});
  ASSERT_FALSE(rm_->rgm("test"));
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::ADTN).loading_section(false);
  EXPECT_FALSE(result.exists());
  EXPECT_EQ(result.get_info(),
            "\nЗагрузка сечения Питание ПС 8 [1]:\nРежим не существует (расчет не сходится), сечение не загружалось\n");
  EXPECT_FALSE(log.contains("Инициализация утяжеления режима в РМ"));
}

TEST_F(Loading30, InitialRegimeNotBalancedGivesNoLimit) {
  (*rm_->tb)("node").set_value_by_sel("ny=8", "pn", Value{50000.0});
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  ASSERT_EQ(result.records().size(), 1u);
  EXPECT_FALSE(result.records()[0].second->p_ultimate());
  EXPECT_FALSE(result.records()[0].second->p_acceptable());
  EXPECT_TRUE(log.contains("Инициализация утяжеления не удалась", "error"));
  EXPECT_FALSE(log.contains("Формирование контролируемых значений"));
}

// A loading whose trajectory ends short of the limit gives no limit flow: its end point is where the
// steps ran out, not where the regime stopped balancing.
TEST_F(Loading30, StepsUsedUpGiveNoLimitAndAWarningNamingTheTrajectory) {
  (*rm_->tb)("ut_common").cols()("iter").set_z(0, Value{std::int64_t{3}});
  CalcMessagesCollector::clear();
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  const BaseDataResultStatic* stability = result.find(DataStaticP::CRITERION);
  EXPECT_FALSE(stability->p_ultimate());
  EXPECT_FALSE(stability->p_acceptable());
  const std::string info = result.get_info();
  EXPECT_NE(info.find("Предельный переток: предел не достигнут\n"), std::string::npos) << info;
  EXPECT_NE(info.find("ΔPнк, МВт): предел не достигнут\n"), std::string::npos) << info;
  EXPECT_FALSE(log.contains("Утяжеление режима завершено успешно"));
  EXPECT_TRUE(log.contains("Предел статической устойчивости не достигнут: в РМ «Зимний максимум 2026.rg2» утяжеление по "
                           "траектории «траектория.ut2» (шаг 1.0, итераций 3) исчерпало шаги",
                           "warning"))
      << log.text();
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  CalcMessagesCollector::clear();
}

// A step so small that the loading could not cover one increment of the trajectory within its bound
// is refused before the first step (the file is a seed of the workspace-file fuzz target).
TEST_F(Loading30, TinyStepIsRefusedNamingItsFile) {
  const auto crafted = velto::test::source_root() / "tests" / "fuzz" / "corpus" / "standin_file" / "tiny_step_trajectory.ut2";
  rm_->fl.load(crafted);
  CalcMessagesCollector::clear();
  velto::test::LogCapture log;
  const ManagerDataResultStatic result = StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section();
  ASSERT_EQ(result.records().size(), 1u);
  EXPECT_FALSE(result.records()[0].second->p_ultimate());
  EXPECT_NE(result.get_info().find("Предельный переток: предел не достигнут"), std::string::npos);
  EXPECT_FALSE(log.contains("Инициализация утяжеления режима в РМ"));
  EXPECT_TRUE(log.contains("Утяжеление не выполнено: шаг 1e-09 траектории «" + text::path_text(crafted) + "» слишком мал",
                           "warning"))
      << log.text();
  EXPECT_EQ(CalcMessagesCollector::count(), 1u);
  CalcMessagesCollector::clear();
}

TEST_F(Loading30, SectionNumberNotInSechen) {
  rm_->section_number = 7;
  EXPECT_THROW(StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section(), Error);
  rm_->section_number.reset();
  EXPECT_THROW(StaticLoadingSection(*rm_, CalcNameDTN::DDTN).loading_section(), ValueError);
}

}  // namespace
}  // namespace velto::static_stability
