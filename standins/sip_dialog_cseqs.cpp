// standins/sip_dialog_cseqs.cpp -- the dialog CSeq counters until they land
// in sip/ (see the header).
#include "standins/sip_dialog_cseqs.h"

dialog_cseq_hooks dialog_cseq_calls = {};

void new_dialog_cseq(const str& call_id, const str& tag)
{
    if (dialog_cseq_calls.new_dialog_cseq)
        dialog_cseq_calls.new_dialog_cseq(call_id, tag);
}

void remove_dialog_cseq(const str& call_id, const str& tag)
{
    if (dialog_cseq_calls.remove_dialog_cseq)
        dialog_cseq_calls.remove_dialog_cseq(call_id, tag);
}
