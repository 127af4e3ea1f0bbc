    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
F    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
F    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
7    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
#    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
>    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
#    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
>    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
#    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
>    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
#    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
#    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
&    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
&    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
+    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
+    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
F    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
+    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
A    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
U    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
7    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
\    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
G    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
G    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
\    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
A    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
`    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
8    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
8    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
B    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
H    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
F    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
+    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
A    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
U    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
3    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
{    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
7    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
&    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
\    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
\    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
Q    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
I    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
8    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
B    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
H    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
G    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
y    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
w    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
v    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
z    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
h    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
A    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
S    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
R    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
=    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
u    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
x    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
\    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
'    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
-    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
X    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
P    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
C    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
T    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
N    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
E    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
.    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
f    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
(    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
2    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
b    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
k    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
4    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
1    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
6    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
0    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
"    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
,    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
:    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
)    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
<    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
;    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
}    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
/    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
p    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
     // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
l    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
i    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
g    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
c    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
r    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
d    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
a    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
m    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
o    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
n    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
_    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
e    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
s    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
t    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();

    // The schedule starts the callback of 42 (the card's extension) to 41
    // ten seconds later, on a run of the 15-s job.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
