#include "core/state.h"

#ifndef TYPE_FAPIAO_VALUE
#define TYPE_FAPIAO_VALUE "ZZ"
#endif

namespace mod {

QStringList bianma_name;
QStringList bianma_code;
QString opened_file;
int num_bianma = 0;
double total_jine = 0;
double total_buhansui = 0;
double total_suie = 0;
QString BBH;
bool is_refreshtable = false;
QString myname = QStringLiteral("Lumo开发票");
const QString TYPE_FAPIAO = QStringLiteral(TYPE_FAPIAO_VALUE);
QString file_qindan;
QString type_qindan;
QString mobanfile;
bool isYes_press = false;
bool isQuitSave = false;
QString G_sulv;
QString is_khxxAdd;
QString is_bmAdd;
QString mc_modify;
QMap<QString, int> dict_col;

} // namespace mod
