; The demo game's quiz, written by tools/make-demo-adventure: change the tool, not this file.
; A question's picture is "q\" + its number + ".bmp".
[main]
Count=8

[0]
Q=What was the name of the lighthouse keeper whose logbook you read in the cottage?
A1=Elias
A2=Tobias
A3=Jonah
A4=Silas

[1]
Q=A painting in the keeper's cottage shows a ship lost off Kelvane Point in 1893. What was her name?
A1=Curlew
A2=Kittiwake
A3=Cormorant
A4=Albatross

[2]
Q=This is the old lighthouse on Kelvane Point. Besides white, what colour are its stripes?
A1=red
A2=green
A3=black
A4=blue

[3]
Q=Sailors hoist this red and yellow signal flag when someone has fallen into the sea. What do they shout?
A1=Man overboard!
A2=Land ahoy!
A3=All hands on deck!
A4=Abandon ship!

[4]
Q=Standing on a ship and facing the bow, on which side is port?
A1=left
A2=right
A3=behind you
A4=straight ahead

[5]
Q=Ships carry a coloured light on each side at night. What colour is the light on the starboard side?
A1=green
A2=red
A3=white
A4=yellow

[6]
Q=Sailors measure a ship's speed in nautical miles per hour. What is that unit called?
A1=knot
A2=fathom
A3=league
A4=cable

[7]
Q=The great lamp of a lighthouse shines through a lens of stepped rings, named after a French physicist. Which one?
A1=Fresnel
A2=Newton
A3=Huygens
A4=Kepler
