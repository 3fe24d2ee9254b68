/*
 * Copies the plain switches into the protocol message: the sources onto the message itself, the
 * accent, name and reading switches into its nested subcollection message. The copy is written out
 * by hand, so a switch added to the struct reaches the engine only once it has a line here.
 */
#include "desktop/core/settings/dictionary_source_switches.h"

#include "protos/common.pb.h"

namespace hoana::desktop_core::settings::engine_settings {

engine::DictionarySourceToggles DictionarySourceSwitches::to_toggles() const {
  engine::DictionarySourceToggles toggles;
  toggles.set_kautian(kautian);
  toggles.set_hoanatv(hoanatv);
  toggles.set_ihoana(ihoana);
  toggles.set_sitbut(sitbut);
  toggles.set_taihoa(taihoa);
  toggles.set_taijit(taijit);
  toggles.set_kungge(kungge);
  toggles.set_stti(stti);
  toggles.set_khpoo(khpoo);
  toggles.set_variant(variant);
  toggles.set_khiin(khiin);
  toggles.set_lkk(lkk);
  toggles.set_dev(dev);
  // `mutable_` creates the nested message and marks it present, even if every switch in it is
  // false or `kautian` is off.
  engine::KautianSubcollectionToggles& sub = *toggles.mutable_kautian_subcollections();
  sub.set_accent_lukang(accent_lukang);
  sub.set_accent_sansia(accent_sansia);
  sub.set_accent_taipak(accent_taipak);
  sub.set_accent_gilan(accent_gilan);
  sub.set_accent_tainan(accent_tainan);
  sub.set_accent_kaohsiung(accent_kaohsiung);
  sub.set_accent_kinmen(accent_kinmen);
  sub.set_accent_makung(accent_makung);
  sub.set_accent_sintik(accent_sintik);
  sub.set_accent_taichung(accent_taichung);
  sub.set_name_appendix(name_appendix);
  sub.set_alt_reading(alt_reading);
  return toggles;
}

}  // namespace hoana::desktop_core::settings::engine_settings
