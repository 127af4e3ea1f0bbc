#!/usr/bin/perl
# Phones that register with the daemon, played with Net::SIP: each user of
# the list registers one binding from a port of its own on 127.0.0.1,
# answering the Digest challenge with the password "pw<user>". Prints
# "registered <user>" or "failed <user>: <reason>" for each, in order.
#
# register_phones.pl server_port user...
use strict;
use warnings;
use Net::SIP;

my ($server_port, @users) = @ARGV;
die "usage\n" unless @users;
$| = 1;

for my $user (@users) {
    my $leg = Net::SIP::Leg->new(addr => '127.0.0.1', port => 0, proto => 'udp');
    my $ua = Net::SIP::Simple->new(
        registrar => "127.0.0.1:$server_port",
        domain => 'localhost',
        from => "sip:$user\@localhost",
        leg => $leg,
        auth => [$user, "pw$user"],
    );
    my $ok = $ua->register(expires => 300);
    print $ok ? "registered $user\n" : "failed $user: " . ($ua->error || 'no answer') . "\n";
}
